/*
 * Captures, compares, restores and serializes the state of a list of registry keys for the undo
 * journal. Take records each key's full value set, marked Whole. ChangedIn compares that record
 * with the live registry and keeps only the old values that differ, so the result stays small.
 * Restore writes those old values back, deletes values that did not exist before, and removes keys
 * it finds empty that did not exist before. ToJson and FromJson convert key records to and from a
 * JSON array, with value data stored as base64. Names are matched without regard to case
 * throughout.
 */
#include "app/core/RegistrySnapshot.h"

#include "platform/RegistryBackend.h"
#include "platform/RegistryPath.h"

#include <QHash>
#include <QSet>

#include <QJsonObject>
#include <QJsonValue>

namespace {

// Values by name as the registry matches names: without regard to case.
class ValueIndex
{
public:
    explicit ValueIndex(const QList<RegistryValueRecord> &values)
    {
        // The index holds pointers into values, so that list must outlive the index. When two
        // names fold to the same text, the last one wins.
        m_byName.reserve(values.size());
        for (const RegistryValueRecord &value : values)
            m_byName.insert(RegistryPath::folded(value.Name), &value);
    }
    const RegistryValueRecord *find(const QString &name) const { return m_byName.value(RegistryPath::folded(name)); }

private:
    QHash<QString, const RegistryValueRecord *> m_byName;
};

RegistryKeyRecord current(RegistryBackend &registry, const QString &path)
{
    // A key read live is always Whole, because every value it has is listed. A missing key has no
    // values.
    RegistryKeyRecord key{path, registry.keyExists(path), true, {}};
    if (key.Existed) {
        for (const QString &name : registry.valueNames(path))
            key.Values.append({name, registry.heldValue(path, name)});
    }
    return key;
}

// The names of both lists, each once, in the order first seen.
QStringList namesOf(const QList<RegistryValueRecord> &a, const QList<RegistryValueRecord> &b)
{
    QStringList names;
    QSet<QString> seen;
    // Only the folded form is used to spot repeats, so the first spelling seen is kept. Names from
    // a come before names from b.
    for (const auto *list : {&a, &b}) {
        for (const RegistryValueRecord &value : *list) {
            if (!seen.contains(RegistryPath::folded(value.Name))) {
                seen.insert(RegistryPath::folded(value.Name));
                names << value.Name;
            }
        }
    }
    return names;
}

QString valueLine(const char *verb, const QString &path, const QString &name)
{
    return QString::fromUtf8(verb) + path + QLatin1Char('\\') + name;
}

QJsonObject valueToJson(const RegistryValueRecord &value)
{
    QJsonObject object{{QStringLiteral("name"), value.Name}};
    // An absent value stores only its name and the flag, with no type or data.
    if (!value.Value) {
        object.insert(QStringLiteral("absent"), true);
        return object;
    }
    object.insert(QStringLiteral("type"), static_cast<qint64>(value.Value->type));
    object.insert(QStringLiteral("data"), QString::fromLatin1(value.Value->data.toBase64()));
    return object;
}

std::optional<RegistryValueRecord> valueFromJson(const QJsonValue &json)
{
    const QJsonObject object = json.toObject();
    const QJsonValue name = object.value(QStringLiteral("name"));
    // toObject() on a non-object gives an empty object, so the isObject check still rejects it.
    if (!json.isObject() || !name.isString())
        return std::nullopt;
    if (object.value(QStringLiteral("absent")).toBool(false))
        return RegistryValueRecord{name.toString(), std::nullopt};
    const QJsonValue type = object.value(QStringLiteral("type"));
    const QJsonValue data = object.value(QStringLiteral("data"));
    const double number = type.toDouble(-1);
    // The type must be a whole number from 0 to 0xFFFFFFFF; e.g. 4.5 fails because it casts to 4,
    // which is not equal to 4.5.
    if (!type.isDouble() || number < 0 || number > 0xFFFFFFFFu || number != static_cast<double>(static_cast<quint32>(number))
        || !data.isString())
        return std::nullopt;
    // Invalid base64 aborts instead of being skipped, so corrupt data rejects the value.
    const auto bytes = QByteArray::fromBase64Encoding(data.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
        return std::nullopt;
    return RegistryValueRecord{name.toString(), RegistryValue{static_cast<quint32>(number), *bytes}};
}

std::optional<RegistryKeyRecord> keyFromJson(const QJsonValue &json)
{
    const QJsonObject object = json.toObject();
    const QJsonValue path = object.value(QStringLiteral("path"));
    const QJsonValue existed = object.value(QStringLiteral("existed"));
    const QJsonValue whole = object.value(QStringLiteral("whole"));
    const QJsonValue values = object.value(QStringLiteral("values"));
    if (!json.isObject() || !path.isString() || path.toString().isEmpty() || !existed.isBool() || !whole.isBool()
        || !values.isArray())
        return std::nullopt;
    RegistryKeyRecord key{path.toString(), existed.toBool(), whole.toBool(), {}};
    for (const QJsonValue &item : values.toArray()) {
        const auto value = valueFromJson(item);
        // A single malformed value rejects the whole key record.
        if (!value)
            return std::nullopt;
        key.Values.append(*value);
    }
    return key;
}

} // namespace

RegistrySnapshot RegistrySnapshot::Take(RegistryBackend &registry, const QStringList &keyPaths)
{
    QList<RegistryKeyRecord> keys;
    for (const QString &path : keyPaths)
        keys.append(current(registry, path));
    return RegistrySnapshot(std::move(keys));
}

RegistrySnapshot RegistrySnapshot::ChangedIn(RegistryBackend &registry) const
{
    QList<RegistryKeyRecord> changed;
    for (const RegistryKeyRecord &kept : m_keys) {
        const RegistryKeyRecord now = current(registry, kept.Path);
        const ValueIndex keptValues(kept.Values);
        const ValueIndex nowValues(now.Values);
        // The difference record is not Whole, because it lists only the values that changed and
        // keeps the key's earlier existence.
        RegistryKeyRecord differs{kept.Path, kept.Existed, false, {}};
        for (const QString &name : namesOf(kept.Values, now.Values)) {
            const RegistryValueRecord *before = keptValues.find(name);
            // A name that is new now is known to be added only when the kept record was Whole;
            // otherwise its earlier state is unknown.
            if (!before && !kept.Whole)
                continue; // not known how it was
            const RegistryValueRecord *after = nowValues.find(name);
            const std::optional<RegistryValue> was = before ? before->Value : std::nullopt;
            const std::optional<RegistryValue> is = after ? after->Value : std::nullopt;
            if (was != is)
                differs.Values.append({before ? before->Name : name, was});
        }
        // A key is kept when its values differ or when it was created or deleted, even with no
        // value changes.
        if (!differs.Values.isEmpty() || kept.Existed != now.Existed)
            changed.append(differs);
    }
    return RegistrySnapshot(std::move(changed));
}

RegistryResult RegistrySnapshot::Restore(RegistryBackend &registry, QStringList *Done) const
{
    QStringList done;
    // Done is written on every return, so a failure part-way still reports what was already
    // restored.
    const auto finish = [&](const RegistryResult &result) {
        if (Done)
            *Done = done;
        return result;
    };
    for (const RegistryKeyRecord &key : m_keys) {
        for (const RegistryValueRecord &value : key.Values) {
            const std::optional<RegistryValue> now = registry.value(key.Path, value.Name);
            // Values that already match are skipped, so they add no lines to Done and cause no
            // writes.
            if (now == value.Value)
                continue;
            const RegistryResult result =
                value.Value ? registry.setValue(key.Path, value.Name, *value.Value) : registry.deleteValue(key.Path, value.Name);
            if (!result)
                return finish(result);
            done << valueLine(value.Value ? "恢复 " : "删除 ", key.Path, value.Name);
        }
        // For a Whole record, any live value it does not list was added later and is deleted.
        if (key.Whole) {
            const ValueIndex kept(key.Values);
            for (const QString &name : registry.valueNames(key.Path)) {
                if (kept.find(name))
                    continue;
                if (const RegistryResult result = registry.deleteValue(key.Path, name); !result)
                    return finish(result);
                done << valueLine("删除 ", key.Path, name);
            }
        }
        // A key that did not exist before is removed only when it is now empty and has no subkeys.
        if (!key.Existed && registry.keyExists(key.Path) && registry.valueNames(key.Path).isEmpty()
            && !registry.hasSubkeys(key.Path)) {
            if (const RegistryResult result = registry.deleteKey(key.Path); !result)
                return finish(result);
            done << QStringLiteral(u"删除 ") + key.Path;
        }
    }
    return finish(RegistryResult());
}

QStringList RegistrySnapshot::KeyPaths() const
{
    QStringList paths;
    for (const RegistryKeyRecord &key : m_keys)
        paths << key.Path;
    return paths;
}

QJsonArray RegistrySnapshot::ToJson() const
{
    QJsonArray keys;
    for (const RegistryKeyRecord &key : m_keys) {
        QJsonArray values;
        for (const RegistryValueRecord &value : key.Values)
            values.append(valueToJson(value));
        keys.append(QJsonObject{{QStringLiteral("path"), key.Path},
                                {QStringLiteral("existed"), key.Existed},
                                {QStringLiteral("whole"), key.Whole},
                                {QStringLiteral("values"), values}});
    }
    return keys;
}

std::optional<RegistrySnapshot> RegistrySnapshot::FromJson(const QJsonArray &Array, QString *Error)
{
    QList<RegistryKeyRecord> keys;
    for (qsizetype i = 0; i < Array.size(); ++i) {
        const auto key = keyFromJson(Array.at(i));
        if (!key) {
            // The number is 1-based, e.g. the first record fails as "key record 1".
            if (Error)
                *Error = QStringLiteral("key record %1 is incomplete or malformed").arg(i + 1);
            return std::nullopt;
        }
        keys.append(*key);
    }
    return RegistrySnapshot(std::move(keys));
}

/*
 * Holds the build options' seven text fields, the compiler-option lines, the other-platforms flag
 * and the caption. Each setter emits changed() only when the value actually differs. Fields are
 * reached by a tag checked against FieldCount. The three search paths are the fields from
 * SearchPath32 on, also reachable by a platform index from 0 to 2.
 */
#include "app/core/BuildOptions.h"

namespace {

bool validTag(int tag)
{
    // A tag outside 0 to FieldCount - 1 makes FieldText return an empty string and makes
    // SetFieldText do nothing.
    return tag >= 0 && tag < BuildOptions::FieldCount;
}

bool validPlatform(int index)
{
    return index >= 0 && index < 3;
}

} // namespace

BuildOptions::BuildOptions(QObject *parent) : QObject(parent) {}

QString BuildOptions::FieldText(int tag) const
{
    return validTag(tag) ? m_fields[tag] : QString();
}

void BuildOptions::SetFieldText(int tag, const QString &text)
{
    if (!validTag(tag) || m_fields[tag] == text)
        return;
    m_fields[tag] = text;
    emit changed();
}

QString BuildOptions::SearchPath(int platformIndex) const
{
    // Index 1 reads field SearchPath32 + 1, which is SearchPath64. This works because the enum
    // keeps the three search paths consecutive and in platform order.
    return validPlatform(platformIndex) ? m_fields[SearchPath32 + platformIndex] : QString();
}

void BuildOptions::SetSearchPath(int platformIndex, const QString &text)
{
    // Goes through SetFieldText, so an unchanged text emits nothing.
    if (validPlatform(platformIndex))
        SetFieldText(SearchPath32 + platformIndex, text);
}

void BuildOptions::SetDccOptions(const QStringList &lines)
{
    if (m_dccOptions == lines)
        return;
    m_dccOptions = lines;
    emit changed();
}

void BuildOptions::SetOtherPlatformsEnabled(bool enabled)
{
    if (m_otherPlatformsEnabled == enabled)
        return;
    m_otherPlatformsEnabled = enabled;
    emit changed();
}

void BuildOptions::SetCaption(const QString &caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    emit changed();
}

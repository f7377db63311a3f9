#pragma once

#include <QString>

// A resource type or name: either a 16-bit number or a text. Resource scripts and
// images keep texts in upper case, and that is how they are stored here.
struct ResourceId
{
    quint16 number = 0;
    QString text; // empty for a numeric id

    static ResourceId fromNumber(quint16 value) { return ResourceId{value, QString()}; }
    static ResourceId fromText(const QString &value) { return ResourceId{0, value.toUpper()}; }

    bool isNumber() const { return text.isEmpty(); }

    // The order of a resource directory: names (by text) before numbers (ascending).
    bool operator<(const ResourceId &other) const
    {
        if (isNumber() != other.isNumber())
            return !isNumber();
        return isNumber() ? number < other.number : text < other.text;
    }
    bool operator==(const ResourceId &other) const { return number == other.number && text == other.text; }
};

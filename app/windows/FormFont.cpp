/*
 * Builds the 8-point window font; Qt tries the listed families in order, and the sans-serif hint
 * applies when none is installed.
 */
#include "app/windows/FormFont.h"

#include <QStringList>

QFont FormFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

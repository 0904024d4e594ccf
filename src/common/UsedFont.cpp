/*
 * Swaps the requested family for the one that font matching actually resolved.
 */
#include "common/UsedFont.h"

#include <QFontInfo>
#include <QStringList>

QFont UsedFont(const QFont& font)
{
    const QString family = QFontInfo(font).family();
    QFont used = font;
    used.setFamily(family);
    used.setFamilies(QStringList{family});
    return used;
}

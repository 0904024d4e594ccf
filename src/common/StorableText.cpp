#include "common/StorableText.h"

#include "common/Cp1252.h"

#include <QStringView>

namespace StorableText {

bool isStorable(const QString& text)
{
    return Cp1252::canEncode(text);
}

QString storablePart(const QString& text)
{
    QString kept;
    for (qsizetype index = 0; index < text.size();) {
        // A character outside the basic plane is two UTF-16 units and is judged as one.
        const qsizetype length = text.at(index).isHighSurrogate() && index + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(index, length);
        if (isStorable(character))
            kept += character;
        index += length;
    }
    return kept;
}

} // namespace StorableText

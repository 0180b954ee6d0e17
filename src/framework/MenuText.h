#pragma once

#include <QChar>
#include <QString>

namespace orvella {

// The texts of the menus of every window of the program.
class MenuText
{
public:
    MenuText() = delete;

    // The text with a Qt mnemonic mark before the letter's first occurrence of the same case, else
    // of the other case; without either the text stays unmarked. A "&" of the text itself is
    // doubled so that it shows.
    static QString menuText(const QString &text, QChar mnemonic);
};

} // namespace orvella

/*
 * Writes diagnostic lines as UTF-8, joining text and line end first so that one insertion carries
 * both.
 */
#include "base/Console.h"

#include <iostream>
#include <string>

namespace orvella {

void Console::log(const QString &line)
{
    std::cout << (line.toStdString() + '\n') << std::flush;
}

void Console::errorLog(const QString &line)
{
    std::cerr << (line.toStdString() + '\n') << std::flush;
}

} // namespace orvella

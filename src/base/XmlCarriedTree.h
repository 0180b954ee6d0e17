#pragma once

#include <pugixml.hpp>

#include <cstddef>

namespace orvella {

// The characters XML 1.0 can carry, applied to a whole tree. The writer prints a copy without the
// others, and the parser takes them out of what it read (a reference like "&#x19;" parses into one),
// so a value reads back exactly as the next save writes it. Stateless; any thread.
class XmlCarriedTree
{
public:
    // A quick byte test of parser input: false when no node parsed from the bytes can hold a
    // character XML 1.0 cannot carry (no control byte, encoded surrogate, U+FFFE, U+FFFF or
    // character reference), which is nearly every file.
    static bool bytesMayCarryOthers(const char *bytes, std::size_t size);
    // Whether some name, value or attribute below and including the root holds such a character.
    static bool holdsOthers(const pugi::xml_node &root);
    // Drops them from every name, value and attribute below and including the root.
    static void dropOthers(pugi::xml_node root);
};

} // namespace orvella

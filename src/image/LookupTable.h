#pragma once

#include <QImage>

#include <array>
#include <cstdint>

namespace orvella {

// A per-channel lookup table of three rows (red, green, blue), indexed by the component value.
// Immutable after construction; any thread.
class LookupTable
{
public:
    using Row = std::array<std::uint8_t, 256>;

    LookupTable(const Row &red, const Row &green, const Row &blue)
        : m_rows{red, green, blue}
    {}

    const Row &row(int channel) const { return m_rows[size_t(channel)]; }

    // A new picture with each colour component replaced by its row's entry; alpha stays.
    // Format_RGB888 for layouts other than RGB888, RGB32 and ARGB32.
    QImage apply(const QImage &image) const;

private:
    std::array<Row, 3> m_rows;
};

} // namespace orvella

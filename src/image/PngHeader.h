#pragma once

#include "image/DecodeBudget.h"
#include "image/ImageResult.h"

class QByteArray;

namespace orvella {

// A PNG file weighed from its chunks before Qt's reader allocates for it. Stateless; any thread.
class PngHeader
{
public:
    PngHeader() = delete;

    static bool looksLikePng(const QByteArray &bytes);

    // A PNG whose header declares more pixels than the budget, or a picture whose decode needs
    // more memory than it, is a too-big failure; one whose image data chunks hold fewer bytes in
    // the file than deflate needs for the declared picture (CodingFloor) is corrupt. Anything
    // else passes, a file whose header cannot be read too: Qt's reader then gives its own failure.
    static ImageStatus weigh(const QByteArray &bytes, const DecodeBudget &budget);
};

} // namespace orvella

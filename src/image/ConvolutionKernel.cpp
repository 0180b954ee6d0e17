/*
 * Takes over a table of kernel weights and asserts that its length matches two positive sides.
 */
#include "image/ConvolutionKernel.h"

#include <QtGlobal>

#include <utility>

namespace orvella {

ConvolutionKernel::ConvolutionKernel(int width, int height, std::vector<float> weights)
    : m_width(width)
    , m_height(height)
    , m_weights(std::move(weights))
{
    // Tests the member, since the parameter has already been moved from.
    Q_ASSERT(width > 0 && height > 0 && m_weights.size() == size_t(width) * size_t(height));
}

} // namespace orvella

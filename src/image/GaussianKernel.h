#pragma once

#include "image/ConvolutionKernel.h"
#include "image/ImageResult.h"

#include <utility>
#include <vector>

namespace orvella {

// A normalised square Gaussian blur kernel of side 2 x radius + 1 with sigma = radius / 3, and
// the horizontal and vertical pair that blurs the same in two cheaper passes. Immutable; any
// thread. A radius below 1 is refused: sigma would be 0 and the weights not numbers.
class GaussianKernel : public ConvolutionKernel
{
public:
    static ImageResult<GaussianKernel> create(int radius);

    int getRadius() const { return m_radius; }

    // The (2r + 1)^2 square weights in row order; they add up to 1.
    static ImageResult<std::vector<float>> getGaussianKernel(int radius);
    // [0] horizontal (2r + 1) x 1, [1] vertical 1 x (2r + 1), each with its own copy of the
    // same one-dimensional weights.
    static ImageResult<std::pair<ConvolutionKernel, ConvolutionKernel>>
    separateKernel(const GaussianKernel &kernel);

private:
    GaussianKernel(int radius, std::vector<float> weights);

    int m_radius;
};

} // namespace orvella

/*
 * Computes Gaussian weights for a square kernel and for the pair of one-dimensional kernels that
 * replaces it. Both start from the radius and end in normalise. separateKernel does not read the
 * square weights but works them out anew, so the sigma formula must stay the same in both places.
 */
#include "image/GaussianKernel.h"

#include <cmath>
#include <numbers>

namespace orvella {

namespace {

ImageFailure badRadius(int radius)
{
    return ImageFailure::invalidArgument(QStringLiteral("a blur radius of %1").arg(radius));
}

// Divides each weight by the sum of the stored single-precision weights.
void normalise(std::vector<float> &weights)
{
    // Summed in double, so that adding many small weights loses little to rounding.
    double sum = 0;
    for (const float w : weights)
        sum += w;
    for (float &w : weights)
        w = float(w / sum);
}

} // namespace

GaussianKernel::GaussianKernel(int radius, std::vector<float> weights)
    : ConvolutionKernel(2 * radius + 1, 2 * radius + 1, std::move(weights))
    , m_radius(radius)
{}

// The radius is checked in getGaussianKernel, before the constructor, which has no check of its
// own, is reached.
ImageResult<GaussianKernel> GaussianKernel::create(int radius)
{
    ImageResult<std::vector<float>> weights = getGaussianKernel(radius);
    if (!weights)
        return weights.failure();
    return GaussianKernel(radius, std::move(weights).value());
}

ImageResult<std::vector<float>> GaussianKernel::getGaussianKernel(int radius)
{
    if (radius < 1)
        return badRadius(radius);
    const int size = 2 * radius + 1;
    const double sigma = radius / 3.0;
    const double twoSigmaSquared = 2 * std::pow(sigma, 2);
    // This factor cancels out in normalise. For radius 3 the side is 7, sigma is 1 and the centre
    // weight starts as 1 / (2 * pi), about 0.159.
    const double norm = twoSigmaSquared * std::numbers::pi;
    std::vector<float> weights(size_t(size) * size_t(size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double distanceSquared = double((x - radius) * (x - radius) + (y - radius) * (y - radius));
            weights[size_t(y) * size_t(size) + size_t(x)]
                = float(std::exp(-distanceSquared / twoSigmaSquared) / norm);
        }
    }
    normalise(weights);
    return weights;
}

ImageResult<std::pair<ConvolutionKernel, ConvolutionKernel>>
GaussianKernel::separateKernel(const GaussianKernel &kernel)
{
    const int radius = kernel.getRadius();
    if (radius < 1)
        return badRadius(radius);
    const int size = 2 * radius + 1;
    const double sigma = radius / 3.0;
    const double twoSigmaSquared = 2 * std::pow(sigma, 2);
    // The root makes the product of two such weights equal the square kernel's, since exponentials
    // multiply by adding their squared distances. For radius 3 the centre is about 0.399, and
    // 0.399 * 0.399 is about 0.159.
    const double norm = std::sqrt(twoSigmaSquared * std::numbers::pi);
    std::vector<float> weights(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i)
        weights[size_t(i)] = float(std::exp(-double((i - radius) * (i - radius)) / twoSigmaSquared) / norm);
    normalise(weights);
    return std::pair{ConvolutionKernel(size, 1, weights), ConvolutionKernel(1, size, weights)};
}

} // namespace orvella

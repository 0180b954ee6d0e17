/*
 * Checks the Gaussian blur kernels and the chaining of image operations. A square kernel is built
 * from a radius, split into a one-row and a one-column kernel, and compared with literal weights.
 * The two halves then go through convolution operations joined into one composite, whose result is
 * held against a single pass with the square kernel. Radii below 1, an empty list of operations
 * and a null operation have to come back as failures.
 */
#include "image/GaussianKernel.h"

#include "image/CompositeOp.h"
#include "image/ConvolveOp.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

namespace orvella {
namespace {

TEST(GaussianKernel, WeightsOfTheSeparatedAndSquareKernels)
{
    const struct
    {
        // A radius r gives 2r + 1 weights per pass, so radius 1 needs three of them and radius 3
        // needs seven.
        int radius;
        std::vector<float> weights;
    } cases[] = {
        {1, {0.010867542f, 0.97826493f, 0.010867542f}},
        {3, {0.004433048f, 0.054005582f, 0.24203622f, 0.3990503f, 0.24203622f, 0.054005582f, 0.004433048f}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.radius);
        const ImageResult<GaussianKernel> kernel = GaussianKernel::create(c.radius);
        ASSERT_TRUE(kernel.ok());
        EXPECT_EQ(kernel->getWidth(), 2 * c.radius + 1);
        EXPECT_EQ(kernel->getXOrigin(), c.radius);
        const auto pair = GaussianKernel::separateKernel(kernel.value());
        ASSERT_TRUE(pair.ok());
        const ConvolutionKernel &horizontal = pair->first;
        const ConvolutionKernel &vertical = pair->second;
        EXPECT_EQ(horizontal.getWidth(), 2 * c.radius + 1);
        EXPECT_EQ(horizontal.getHeight(), 1);
        EXPECT_EQ(horizontal.getXOrigin(), c.radius);
        EXPECT_EQ(horizontal.getYOrigin(), 0);
        EXPECT_EQ(vertical.getWidth(), 1);
        EXPECT_EQ(vertical.getYOrigin(), c.radius);
        ASSERT_EQ(horizontal.getKernelData().size(), c.weights.size());
        for (size_t i = 0; i < c.weights.size(); ++i) {
            EXPECT_FLOAT_EQ(horizontal.getKernelData()[i], c.weights[i]) << i;
            EXPECT_FLOAT_EQ(vertical.getKernelData()[i], c.weights[i]) << i;
        }
        const std::vector<float> &square = kernel->getKernelData();
        EXPECT_NEAR(std::accumulate(square.begin(), square.end(), 0.0), 1.0, 1e-6);
        // Index i is paired with its mirror through the centre: in the 3 x 3 kernel of radius 1, 0
        // goes with 8 and 1 with 7.
        for (size_t i = 0; i < square.size(); ++i)
            EXPECT_FLOAT_EQ(square[i], square[square.size() - 1 - i]) << "not symmetric at " << i;
    }
    // Index 4 is the centre of the 3 x 3 kernel, the product of the two centre weights: 0.97826493
    // squared is about 0.957002.
    EXPECT_FLOAT_EQ(GaussianKernel::getGaussianKernel(1).value()[4], 0.9570022f);
}

TEST(GaussianKernel, RadiusBelowOneIsRefused)
{
    for (const int radius : {0, -1}) {
        SCOPED_TRACE(radius);
        EXPECT_EQ(GaussianKernel::create(radius).failure().kind(), ImageFailure::Kind::InvalidArgument);
        EXPECT_EQ(GaussianKernel::getGaussianKernel(radius).failure().kind(),
                  ImageFailure::Kind::InvalidArgument);
    }
}

QImage spot()
{
    QImage image(21, 21, QImage::Format_Grayscale8);
    image.fill(0);
    // Grayscale8 holds one byte per pixel, so the index into the row is x: the spots lie at (10,
    // 10) and (4, 12).
    image.scanLine(10)[10] = 255;
    image.scanLine(12)[4] = 200;
    return image;
}

TEST(CompositeOp, ChainsOperationsAndRefusesEmptyOnes)
{
    const GaussianKernel kernel = GaussianKernel::create(3).value();
    const auto pair = GaussianKernel::separateKernel(kernel).value();
    const auto horizontal = std::make_shared<ConvolveOp>(pair.first);
    const auto vertical = std::make_shared<ConvolveOp>(pair.second);
    const auto blur = CompositeOp::create(horizontal, vertical);
    ASSERT_TRUE(blur.ok());

    // Two passes blur as the square kernel does, up to rounding, away from the zeroed edges.
    const QImage twoPass = blur.value()->filter(spot(), nullptr);
    const QImage square = ConvolveOp(kernel).filter(spot(), nullptr);
    ASSERT_EQ(twoPass.size(), QSize(21, 21));
    // With radius 3 the kernel fits entirely inside the 21 x 21 image only for coordinates 3 to
    // 17.
    for (int y = 3; y < 18; ++y) {
        for (int x = 3; x < 18; ++x)
            EXPECT_NEAR(twoPass.pixelColor(x, y).red(), square.pixelColor(x, y).red(), 1) << x << "," << y;
    }
    // Pixels the kernel cannot cover become 0.
    QImage white(21, 21, QImage::Format_Grayscale8);
    white.fill(255);
    const QImage edged = blur.value()->filter(white, nullptr);
    // Column 1 is closer to the left edge than the radius of 3, while (10, 10) has full cover and
    // keeps its white.
    EXPECT_EQ(edged.pixelColor(1, 10).red(), 0);
    EXPECT_EQ(edged.pixelColor(10, 10).red(), 255);

    QImage destination(21, 21, QImage::Format_Grayscale8);
    blur.value()->filter(spot(), &destination);
    EXPECT_EQ(destination, twoPass);

    const auto single = CompositeOp::create(CompositeOp::Operations{horizontal});
    ASSERT_TRUE(single.ok());
    EXPECT_EQ(single.value()->filter(spot(), nullptr), horizontal->filter(spot(), nullptr));
    EXPECT_EQ(single.value()->getBounds2D(spot()), QRectF(0, 0, 21, 21));
    EXPECT_EQ(single.value()->getPoint2D(QPointF(3, 4), nullptr), QPointF(3, 4));

    EXPECT_EQ(CompositeOp::create(CompositeOp::Operations{}).failure().kind(),
              ImageFailure::Kind::InvalidArgument);
    // A null operation is refused when the composite is created, before a filter call could reach
    // it.
    EXPECT_FALSE(CompositeOp::create(horizontal, nullptr).ok());
}

} // namespace
} // namespace orvella

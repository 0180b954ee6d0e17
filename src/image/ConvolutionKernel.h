#pragma once

#include <vector>

namespace orvella {

// The weights of a convolution, width x height in row order (index y x width + x), and the
// origin that lands on the target pixel. Immutable; any thread.
class ConvolutionKernel
{
public:
    // The weights must number width x height.
    ConvolutionKernel(int width, int height, std::vector<float> weights);

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    int getXOrigin() const { return (m_width - 1) / 2; }
    int getYOrigin() const { return (m_height - 1) / 2; }
    const std::vector<float> &getKernelData() const { return m_weights; }

private:
    int m_width;
    int m_height;
    std::vector<float> m_weights;
};

} // namespace orvella

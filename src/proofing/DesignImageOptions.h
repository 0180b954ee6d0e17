#pragma once

namespace orvella {

// How a portfolio design places its images: whether each gets a border, a caption with its name
// and, with that, one with its group, and which crop it is placed with (the full frame, the centre
// of the page's shape, or the image's own first crop set). A value the design keeps and writes as
// attributes of its "digital-design" element; the wizard's options step sets it and the generator
// reads it.
class DesignImageOptions
{
public:
    static constexpr int CROP_FULL_FRAME = 0;
    static constexpr int CROP_CENTRE = 1;
    static constexpr int CROP_USER_SET = 2;

    bool getImageBorders() const { return m_imageBorders; }
    void setImageBorders(bool on) { m_imageBorders = on; }
    bool getGroupCaption() const { return m_groupCaption; }
    void setGroupCaption(bool on) { m_groupCaption = on; }
    bool getImageCaption() const { return m_imageCaption; }
    void setImageCaption(bool on) { m_imageCaption = on; }

    int getCropSet() const { return m_cropSet; }
    // A value outside 0 to 3 becomes 0.
    void setCropSet(int cropSet) { m_cropSet = cropSet < 0 || cropSet > 3 ? CROP_FULL_FRAME : cropSet; }
    bool isCentreCropSet() const { return m_cropSet == CROP_CENTRE; }
    bool isUserCropSet() const { return m_cropSet == CROP_USER_SET; }

    // Borders and captions off, as for a template of another kind; the crop stays.
    void clearDecorations()
    {
        m_imageBorders = false;
        m_imageCaption = false;
        m_groupCaption = false;
    }

private:
    bool m_imageBorders = false;
    bool m_groupCaption = false;
    bool m_imageCaption = false;
    int m_cropSet = CROP_FULL_FRAME;
};

} // namespace orvella

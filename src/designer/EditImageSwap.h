#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace orvella {

class CropSet;
class EditImage;
class EditedImage;
class ImageArea;
class ImageData;
class TableLayout;
class TemplateDesignerPanel;

// The image edit panel taking the place of a designer window's designer (at "1,3" of its layout)
// and template panel (at "1,5") while one image of the composite is edited, spanning both cells,
// and giving them back. The panel is made at the first edit, as a child of the host.
//
// GUI thread. The host, its layout, the designer and the template panel (none owned) outlive the
// swap.
class EditImageSwap
{
public:
    // Places the designer and the template panel in their cells. returned runs when the person
    // leaves the edit panel; it shows the designer again. The main window's edited image, none
    // without a window, goes to the edit panel.
    EditImageSwap(QWidget &host,
                  TableLayout &layout,
                  TemplateDesignerPanel &designer,
                  QWidget &templatePanel,
                  std::shared_ptr<EditedImage> edited,
                  std::function<void()> returned);
    EditImageSwap(const EditImageSwap &) = delete;
    EditImageSwap &operator=(const EditImageSwap &) = delete;

    // The layout of a designer window on the host, as the swap expects it: margins of 10, the
    // designer's cell "1,3", the template panel's "1,5" of templatePanelHeight (220 on the Mac) and
    // a bottom row of bottomRow.
    static TableLayout *newDesignerLayout(QWidget *host, int templatePanelHeight, double bottomRow);

    // The edit panel on the area's image and crop mask in place of the designer and the template
    // panel.
    void showEditImage(const std::shared_ptr<ImageData> &image, const std::shared_ptr<CropSet> &crop,
                       ImageArea *area);
    // The designer and the template panel back in the edit panel's place.
    void showTemplateDesign();
    // The edit panel shows its image again while it stands in.
    void updateEditImage();

    bool isDesignerShowing() const { return m_designerShowing; }
    // The edit panel while it stands in for the designer, else null.
    EditImage *editImagePanel() const;

private:
    QWidget &m_host;
    TableLayout &m_layout;
    TemplateDesignerPanel &m_designer;
    QWidget &m_templatePanel;
    std::shared_ptr<EditedImage> m_edited;
    std::function<void()> m_returned;
    EditImage *m_editImage = nullptr; // child of the host
    bool m_designerShowing = true;
};

} // namespace orvella

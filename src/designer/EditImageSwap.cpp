/*
 * Exchanges what fills a designer window's layout: either the designer with its template panel, or
 * one image edit panel over the same cells. m_designerShowing records which side is placed; it
 * starts true because the constructor places the designer. Each side is taken out of the layout
 * and hidden before the other is added, so the two never share a cell. Leaving the edit panel only
 * runs the owner's callback, which has to bring the designer back through showTemplateDesign.
 */
#include "designer/EditImageSwap.h"

#include "base/settings/SystemPlatform.h"
#include "designer/EditImage.h"
#include "designer/TemplateDesignerPanel.h"
#include "framework/TableLayout.h"

#include <utility>

namespace orvella {

TableLayout *EditImageSwap::newDesignerLayout(QWidget *host, int templatePanelHeight, double bottomRow)
{
    // Rows 1 and 2 have no height but still count, which is why the designer's cell is in row 3
    // and the template panel's in row 5.
    return new TableLayout({10, TableLayout::FILL, 10},
                           {10, 0, 0, TableLayout::FILL, 10,
                            double(SystemPlatform::isMac() ? 220 : templatePanelHeight), bottomRow},
                           host);
}

EditImageSwap::EditImageSwap(QWidget &host,
                             TableLayout &layout,
                             TemplateDesignerPanel &designer,
                             QWidget &templatePanel,
                             std::shared_ptr<EditedImage> edited,
                             std::function<void()> returned)
    : m_host(host)
    , m_layout(layout)
    , m_designer(designer)
    , m_templatePanel(templatePanel)
    , m_edited(std::move(edited))
    , m_returned(std::move(returned))
{
    m_layout.addWidget(&m_designer, QStringLiteral("1,3"));
    m_layout.addWidget(&m_templatePanel, QStringLiteral("1,5"));
}

void EditImageSwap::showEditImage(const std::shared_ptr<ImageData> &image, const std::shared_ptr<CropSet> &crop,
                                  ImageArea *area)
{
    // Skipped when a second image is opened straight from the edit panel, since both parts are
    // then already out of the layout.
    if (m_designerShowing) {
        for (QWidget *part : {static_cast<QWidget *>(&m_designer), &m_templatePanel}) {
            m_layout.removeWidget(part);
            part->hide();
        }
    }
    m_designerShowing = false;
    if (!m_editImage) {
        m_editImage = new EditImage(&m_host, m_designer.designer(), m_edited, image, crop, area);
        QObject::connect(m_editImage, &EditImage::returnedToDesigner, &m_host, [this] { m_returned(); });
    } else {
        // The panel is reused for the next image. It leaves the layout first so that the call
        // below does not add it a second time.
        m_layout.removeWidget(m_editImage);
        m_editImage->setImage(image, crop, area);
    }
    m_layout.addWidget(m_editImage, QStringLiteral("1,3,1,5"));
    m_editImage->show();
}

void EditImageSwap::showTemplateDesign()
{
    if (m_editImage) {
        m_layout.removeWidget(m_editImage);
        m_editImage->hide();
    }
    // Guards against adding the designer's parts twice when they are already in place.
    if (!m_designerShowing) {
        m_layout.addWidget(&m_designer, QStringLiteral("1,3"));
        m_layout.addWidget(&m_templatePanel, QStringLiteral("1,5"));
        m_designer.show();
        m_templatePanel.show();
    }
    m_designerShowing = true;
    // Runs on every call, also when the designer was showing already, and after the parts are back
    // in their cells.
    m_designer.revalidateCanvasSize();
}

void EditImageSwap::updateEditImage()
{
    if (m_editImage && !m_designerShowing)
        m_editImage->updateImage();
}

EditImage *EditImageSwap::editImagePanel() const
{
    // A hidden edit panel is kept for the next edit but not handed out.
    return m_designerShowing ? nullptr : m_editImage;
}

} // namespace orvella

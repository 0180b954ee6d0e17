#pragma once

#include "framework/WindowForm.h"

#include <QImage>

class QLabel;

namespace orvella {

class ProofLayout;

// The portfolio wizard's picture of the chosen templates: with a cover picture the cover stands left
// and the sheet right, else the sheet alone in the middle; each picture is scaled so that its
// longer side is 180 pixels.
//
// GUI thread only. The portfolio shown (not owned) outlives its showing.
class FolioViewerForm : public WindowForm
{
    Q_OBJECT

public:
    static constexpr int kPictureSize = 180;

    FolioViewerForm();

    bool loadWindowView() override;
    bool dropWindowView() override;
    // Shows the pictures of the portfolio's sheet and cover; a null portfolio shows none.
    void loadFolioDesign(const ProofLayout *layout);

    const ProofLayout *folioDesign() const { return m_layout; }
    // Null before loadWindow and after dropWindow.
    QLabel *coverLabel() const { return m_coverLabel; }
    QLabel *sheetLabel() const { return m_sheetLabel; }

private:
    void releaseLabel(QLabel *label, QImage &picture, QImage &icon);
    void showPicture(QLabel *label, const QImage &source, QImage &picture, QImage &icon, const QString &cell);

    const ProofLayout *m_layout = nullptr; // not owned
    // Children of the form while it is loaded.
    QLabel *m_coverLabel = nullptr;
    QLabel *m_sheetLabel = nullptr;
    // What each label shows: the portfolio's picture and its scaled copy; null while none.
    QImage m_coverPicture;
    QImage m_coverIcon;
    QImage m_sheetPicture;
    QImage m_sheetIcon;
};

} // namespace orvella

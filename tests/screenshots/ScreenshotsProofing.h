#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The loose proof ordering wizard over the main pass's open project. The demo lab's archive holds
// no proof catalogue, so for these windows the installation's lab.zip is the demo catalogue with
// a proof catalogue beside it, read as a lab load reads it: Tools > "Loose Proof Ordering" then
// opens the wizard, which is walked to its last page and its summary. The drop-ship dialog belongs
// to the partner lab's pages: the same archive renumbered as lab "5" opens them. Afterwards the
// built installation's lab is loaded again. GUI thread.
class ScreenshotsProofing
{
public:
    ScreenshotsProofing(ScreenshotRun &run, ImageMain *window);

    static QStringList windowNames();

    void shoot();

private:
    // The demo catalogue as lab labId, with moreOrderServices among its order services and with the
    // proof catalogue, made the installation's and loaded.
    bool loadLabWithProofs(const QString &labId, const QByteArray &moreOrderServices = QByteArray());
    void shootOrdinaryLab();
    void shootPartnerLab();
    // From the wizard's first page to the named page of a new order; false after failing the window.
    bool toCompletePage(QWidget *wizard, const QString &sizeButton, const QString &name);

    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
    QTemporaryDir m_installation;
};

} // namespace orvella::screenshots

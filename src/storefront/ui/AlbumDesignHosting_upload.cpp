#include "storefront/ui/AlbumDesignHosting.h"

#include "base/BackgroundWorker.h"
#include "base/UiUtils.h"
#include "framework/ThreadDialog.h"
#include "image/ImageData.h"
#include "storefront/HostedAlbumUpload.h"
#include "storefront/WebAlbumPreferences.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <atomic>

namespace orvella {

namespace {

constexpr int kHostingPanoramaDialogSide = 420;
constexpr int kHostingTilesWidth = 380;
constexpr int kHostingScrollStep = 50;
const QColor kHostingTileHighlight(92, 128, 176);
const QColor kHostingTileBorder(150, 150, 150);

// Closing the progress window hides it and asks, on the GUI thread, whether to cancel.
class HostingCloseAsksToCancel : public QObject
{
public:
    HostingCloseAsksToCancel(QWidget *dialog, std::function<void()> asked)
        : QObject(dialog)
        , m_dialog(dialog)
        , m_asked(std::move(asked))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool escape
            = event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
        if (event->type() == QEvent::Close || escape) {
            event->ignore();
            m_dialog->hide();
            UiUtils::invokeLater(m_asked);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_dialog;
    std::function<void()> m_asked;
};

// Runs one upload on its own thread.
class HostingUploadRun final : public BackgroundWorker
{
public:
    HostingUploadRun(std::shared_ptr<HostedAlbumRequests> requests,
                     std::shared_ptr<HostedAlbumUpload::Display> display,
                     std::shared_ptr<HostedAlbumUpload> upload,
                     HostedAlbumUpload::Job job)
        : m_requests(std::move(requests))
        , m_display(std::move(display))
        , m_upload(std::move(upload))
        , m_job(std::move(job))
    {}

protected:
    QVariant construct() override
    {
        m_upload->run(m_job);
        return {};
    }

private:
    // Kept alive for the run: the upload refers to both.
    std::shared_ptr<HostedAlbumRequests> m_requests;
    std::shared_ptr<HostedAlbumUpload::Display> m_display;
    std::shared_ptr<HostedAlbumUpload> m_upload;
    HostedAlbumUpload::Job m_job;
};

} // namespace

// The run's windows: each call comes on the run's thread and is handed to the GUI thread, where
// it reaches the panel only while the panel lives.
class AlbumDesignHosting::UploadDisplay : public HostedAlbumUpload::Display
{
public:
    UploadDisplay(AlbumDesignHosting *panel, QWidget *mainWindow)
        : m_panel(panel)
        , m_mainWindow(mainWindow)
    {}
    ~UploadDisplay() override { closeProgress(); }

    void setUpload(std::weak_ptr<HostedAlbumUpload> upload) { m_upload = std::move(upload); }

    void showUploadStarted() override
    {
        const QPointer<AlbumDesignHosting> panel = m_panel;
        UiUtils::invokeLater([panel] {
            if (panel)
                panel->showUploadStarted();
        });
    }

    void showProgress(int maximum) override
    {
        UiUtils::invokeAndWait([this, maximum] {
            const QRect bounds = m_panel ? m_panel->getMainComponentBounds()
                                         : (m_mainWindow ? m_mainWindow->frameGeometry() : QRect());
            auto *dialog = new ThreadDialog(m_mainWindow, 100, bounds, false);
            dialog->setObjectName(QStringLiteral("hostingProgress"));
            dialog->setStringPainted(true);
            dialog->setMaximum(maximum);
            dialog->setString(QStringLiteral("Connecting..."));
            dialog->setTitle(QStringLiteral("Uploading..."));
            const QPoint centre = bounds.center();
            dialog->move(centre.x() - 162, centre.y() - 50);
            const QPointer<ThreadDialog> shown = dialog;
            const std::weak_ptr<HostedAlbumUpload> upload = m_upload;
            dialog->installEventFilter(
                new HostingCloseAsksToCancel(dialog, [shown, upload] { askToCancel(shown, upload); }));
            dialog->show();
            m_dialog = dialog;
        });
    }

    void setProgress(int value, const QString &text) override
    {
        if (ThreadDialog *dialog = m_dialog.load()) {
            dialog->setValue(value);
            dialog->setString(text);
        }
    }

    void setProgressText(const QString &text) override
    {
        if (ThreadDialog *dialog = m_dialog.load())
            dialog->setString(text);
    }

    void closeProgress() override
    {
        if (ThreadDialog *dialog = m_dialog.exchange(nullptr))
            dialog->dispose();
    }

    QList<int> choosePanoramas(const QList<std::shared_ptr<ImageData>> &images) override
    {
        QList<int> chosen;
        const QPointer<AlbumDesignHosting> panel = m_panel;
        UiUtils::invokeAndWait([&] {
            if (panel)
                chosen = panel->getImgsThatAre2Pages(images);
        });
        return chosen;
    }

    void showUploadSuccess() override
    {
        const QPointer<AlbumDesignHosting> panel = m_panel;
        UiUtils::invokeLater([panel] {
            if (panel)
                panel->showUploadSuccess();
        });
    }

    void showConnectionError(const QString &description) override
    {
        const QPointer<AlbumDesignHosting> panel = m_panel;
        UiUtils::invokeLater([panel, description] {
            if (panel)
                panel->showConnectionError(description);
        });
    }

private:
    // "Cancel Upload" stops the run after its current item; "Continue" shows the progress again,
    // so the question stays within reach while the run goes on.
    static void askToCancel(const QPointer<ThreadDialog> &dialog,
                            const std::weak_ptr<HostedAlbumUpload> &upload)
    {
        UserDialogs::Message question;
        question.parent = dialog;
        question.title = QStringLiteral("Cancel Upload?");
        question.text = QStringLiteral("<html><b>Do you want to cancel this upload?");
        question.messageKind = UserDialogs::WARNING_MESSAGE;
        question.buttonTexts = {QStringLiteral("Cancel Upload"), QStringLiteral("Continue")};
        question.initialButton = 1;
        const IoResult<UserDialogs::Answer> answer = UiUtils::askAndWait(question);
        if (answer && answer.value().option == 0) {
            if (const std::shared_ptr<HostedAlbumUpload> running = upload.lock())
                running->cancel();
            return;
        }
        if (dialog)
            dialog->show();
    }

    QPointer<AlbumDesignHosting> m_panel;
    QWidget *m_mainWindow;
    std::weak_ptr<HostedAlbumUpload> m_upload;
    std::atomic<ThreadDialog *> m_dialog{nullptr};
};

void AlbumDesignHosting::startUpload(bool reupload, const QString &name, const QString &type)
{
    HostedAlbumUpload::Job job;
    job.reupload = reupload;
    const bool group
        = reupload ? type == QLatin1String(HostedAlbumRequests::LIGHT_TABLE_GROUP) : m_selectedAlbum.isNull();
    job.name = reupload ? name : (group ? m_selectedGroup : m_selectedAlbum);
    job.type = reupload ? type
                        : QString::fromLatin1(group ? HostedAlbumRequests::LIGHT_TABLE_GROUP
                                                    : HostedAlbumRequests::MATTED_ALBUM);
    job.albumFolder = group ? QString() : m_albumTable.value(job.name);
    if (group && m_project)
        job.images = HostedAlbumUpload::groupImages(*m_project, job.name);
    job.settings.title = m_titleField ? m_titleField->text() : QString("");
    job.settings.password = m_passwordField ? m_passwordField->text() : QString("");
    job.settings.allowComments = m_allowComments && m_allowComments->isChecked();
    job.settings.addCover = m_addCover && m_addCover->isChecked();
    job.panoramas = m_panoramas && m_panoramas->isChecked();
    resetComponetVals();

    auto display = std::make_shared<UploadDisplay>(this, m_mainWindow);
    auto upload = std::make_shared<HostedAlbumUpload>(
        *m_requests, *display, WebAlbumPreferences::getUserPassword(), m_smallSize);
    display->setUpload(upload);
    std::make_shared<HostingUploadRun>(m_requests, display, upload, job)->start();
}

QList<int> AlbumDesignHosting::getImgsThatAre2Pages(const QList<std::shared_ptr<ImageData>> &images)
{
    QDialog dialog(m_mainWindow);
    dialog.setWindowTitle(QStringLiteral("Select Panoramas"));
    dialog.setModal(true);
    dialog.setFixedSize(kHostingPanoramaDialogSide, kHostingPanoramaDialogSide);
    auto *layout = new QVBoxLayout(&dialog);
    auto *heading
        = new QLabel(QStringLiteral("<html><font size=4>Please check the images that are panoramas."));
    heading->setTextFormat(Qt::RichText);
    layout->addWidget(heading);

    auto *tiles = new QWidget;
    tiles->setObjectName(QStringLiteral("panoramaTiles"));
    auto *grid = new QGridLayout(tiles);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QList<ImageSelectPanel *> panels;
    const int tileWidth = m_smallSize + 10 + 5 + 20 + 2 * grid->spacing();
    const int columns = std::max(1, kHostingTilesWidth / std::max(1, tileWidth));
    for (const std::shared_ptr<ImageData> &image : images) {
        auto *panel = new ImageSelectPanel(image->getThumbImage(false), m_smallSize);
        panel->setObjectName(image->getID());
        grid->addWidget(panel, int(panels.size()) / columns, int(panels.size()) % columns);
        panels.append(panel);
    }
    auto *scroll = new QScrollArea;
    scroll->setFixedWidth(kHostingTilesWidth + scroll->verticalScrollBar()->sizeHint().width());
    scroll->setWidgetResizable(true);
    scroll->setWidget(tiles);
    scroll->verticalScrollBar()->setSingleStep(kHostingScrollStep);
    scroll->verticalScrollBar()->setPageStep(kHostingScrollStep);
    layout->addWidget(scroll, 1, Qt::AlignHCenter);
    auto *ok = new QPushButton(QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    dialog.move(UiUtils::getLocationRelativeTo(dialog.size(), getMainComponentBounds()));
    dialog.exec();

    QList<int> ticked;
    for (qsizetype index = 0; index < panels.size(); ++index) {
        if (panels.at(index)->isSelected())
            ticked.append(int(index));
    }
    return ticked;
}

// ---- ImageSelectPanel -------------------------------------------------------------------------

AlbumDesignHosting::ImageSelectPanel::ImageSelectPanel(const QImage &thumbnail,
                                                       int smallSize,
                                                       QWidget *parent)
    : QFrame(parent)
    , m_thumbnail(thumbnail)
    , m_cell(smallSize + 10)
    , m_box(new QCheckBox(this))
{
    setFixedSize(m_cell + 5 + 20 + 2, m_cell + 2);
    m_box->setGeometry(m_cell + 1 + 5, (height() - 20) / 2, 20, 20);
    connect(m_box, &QCheckBox::toggled, this, [this] { update(); });
}

bool AlbumDesignHosting::ImageSelectPanel::isSelected() const
{
    return m_box->isChecked();
}

void AlbumDesignHosting::ImageSelectPanel::mouseReleaseEvent(QMouseEvent *event)
{
    m_box->toggle();
    QFrame::mouseReleaseEvent(event);
}

void AlbumDesignHosting::ImageSelectPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(outline, 5, 5);
    painter.fillPath(path, isSelected() ? kHostingTileHighlight : palette().window().color());
    painter.setPen(kHostingTileBorder);
    painter.drawPath(path);
    if (m_thumbnail.isNull())
        return;
    const QImage shown
        = m_thumbnail.width() > m_cell || m_thumbnail.height() > m_cell
              ? m_thumbnail.scaled(m_cell, m_cell, Qt::KeepAspectRatio, Qt::SmoothTransformation)
              : m_thumbnail;
    painter.drawImage(QPoint(1 + (m_cell - shown.width()) / 2, 1 + (m_cell - shown.height()) / 2), shown);
}

} // namespace orvella

#pragma once

#include "editor/ExternalEditTask.h"
#include "editor/OpenImageInEditor.h"
#include "framework/GuiThreadCheck.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"

#include "base/settings/DataHome.h"
#include "editor/ImageEditorFixture.h"
#include "image/ImageFileNames.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QThread>
#include <QToolButton>

namespace orvella::test {

// The main window with a project of two images, "a.jpg" and "b.jpg", whose originals are real
// 300 x 200 JPEGs in the home's "photos" folder, and a stand-in for the photographer's image
// editor: a shell script that writes the arguments it was started with to a file beside it.
class OpenImageInEditorFixture : public ImageEditorFixture
{
protected:
    static constexpr QSize kOriginalSize{300, 200};
    static QString pleaseWaitTitle() { return QStringLiteral("Please Wait. Opening Image..."); }

    void TearDown() override
    {
        EXPECT_TRUE(waitForRoundTrips()) << "an editing task is still running";
        OpenImageInEditor::setImageDecoder({});
        ImageEditorFixture::TearDown();
    }

    // The project open on the Edit/Order tab with a.jpg shown; the preparation runs before it opens.
    void openProject(const std::function<void(EditorTestProject &)> &prepare = {},
                     std::shared_ptr<OrvelLab> lab = makeTestLab())
    {
        openEditorProject(
            {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")},
            [&](EditorTestProject &project) {
                for (const std::shared_ptr<ImageData> &image : project.images) {
                    const QString original = pathInHome(QStringLiteral("photos/") + image->getName());
                    writePicture(original, kOriginalSize, Qt::darkCyan);
                    image->setOriginalImage(original);
                    image->setHighResSize(kOriginalSize);
                    image->setHighResOriginalSize(kOriginalSize);
                }
                if (prepare)
                    prepare(project);
                for (const std::shared_ptr<ImageData> &image : project.images)
                    EXPECT_TRUE(image->saveData().ok());
            },
            std::move(lab));
        edit(image());
    }

    std::shared_ptr<ImageData> image() const { return kit->images.front(); }

    static void writePicture(const QString &path, const QSize &size, const QColor &colour)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(ImageUtils::saveJPEG(picture, path, 0.9f).ok()) << path.toStdString();
    }

    // The stand-in editor, set as the program to edit with; out of line, so that the editor's tests
    // do not recompile with every new setting.
    QString installStubEditor();
    QString stubArgumentsFile() const { return pathInHome(QStringLiteral("bin/arguments")); }
    // The count of arguments the stand-in was given, then each; empty until it has run.
    QStringList stubArguments() const
    {
        if (!::orvella::test::waitUntil([this] { return QFileInfo::exists(stubArgumentsFile()); }, 20000))
            return {};
        QStringList lines = QString::fromUtf8(fileBytes(stubArgumentsFile())).split(QLatin1Char('\n'));
        lines.removeLast();
        return lines;
    }

    // The thumbnail and low-resolution files of the image.
    QByteArray proxyBytes(const ImageData &record) const
    {
        const QString folder = ImageFileNames(record).projectFolder();
        return fileBytes(DataHome::getLowResDir(folder) + QLatin1Char('/') + record.getID())
               + fileBytes(DataHome::getThumbsDir(folder) + QLatin1Char('/') + record.getID());
    }

    QToolButton *externalEditorButton() const
    {
        return editor()->findChild<QToolButton *>(QStringLiteral("externalEditorButton"));
    }
    static void answer(const QString &title, int option) { ScriptedUser::current().answer(title, {option, false, QString()}); }

    // Waits until no editing task runs and the messages they queued have been shown.
    static bool waitForRoundTrips()
    {
        const bool ended = ::orvella::test::waitUntil([] { return ExternalEditTask::runningCount() == 0; }, 30000);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return ended;
    }
    // Presses the button and waits for the round trip to end.
    void runRoundTrip()
    {
        click(externalEditorButton());
        ASSERT_TRUE(waitForRoundTrips());
    }

    static std::size_t countTitled(const QString &title) { return shownTitled(title).size(); }
};

// A decoder that records the threads it decodes on.
struct RecordingDecoder
{
    std::shared_ptr<std::atomic<int>> decodes = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> onGuiThread = std::make_shared<std::atomic<int>>(0);

    OpenImageInEditor::ImageDecoder decoder(std::function<ImageResult<QImage>(const QString &)> inner
                                            = [](const QString &file) { return ImageUtils::getImage(file); }) const
    {
        return [decodes = decodes, onGuiThread = onGuiThread, inner](const QString &file) {
            ++*decodes;
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                ++*onGuiThread;
            return inner(file);
        };
    }
};

} // namespace orvella::test

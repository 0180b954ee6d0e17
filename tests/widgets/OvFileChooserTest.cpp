/*
 * Checks a file chooser wrapped round a QFileDialog: its thumbnail preview, result codes,
 * selection and size. Helpers write pictures whose embedded thumbnail differs in colour from the
 * full image, so a test can tell which was decoded. File changes are simulated by emitting the
 * dialog's own signals, which the preview listens to. For modal tests, whileShown must be called
 * before the blocking show call, because it queues the work that inspects and then closes the
 * dialog.
 */
#include "widgets/OvFileChooser.h"

#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"
#include "widgets/OvImagePreview.h"
#include "widgets/OvMyFileChooser.h"
#include "image/ImageUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace orvella {
namespace {

class OvFileChooserTest : public test::TempHomeTest
{
protected:
    // A JPEG of the full size whose EXIF thumbnail has the thumbnail size (none when empty).
    QString jpegWithThumb(const QString &name, QSize full, QSize thumb)
    {
        const QString photo = pathInHome(name);
        QImage picture(full, QImage::Format_RGB32);
        picture.fill(qRgb(20, 90, 200));
        EXPECT_TRUE(ImageUtils::saveJPEG(picture, photo, 0.9f).ok());
        if (thumb.isEmpty())
            return photo;
        const QString thumbFile = pathInHome("thumb-source.jpg");
        QImage small(thumb, QImage::Format_RGB32);
        // The thumbnail is red and the full picture blue, with red channels of 200 and 20, so one
        // pixel of the preview tells which was used.
        small.fill(qRgb(200, 30, 30));
        EXPECT_TRUE(ImageUtils::saveJPEG(small, thumbFile, 0.9f).ok());
        // The "<=" form makes exiftool read the tag's value from the named file, and
        // -overwrite_original keeps it from leaving a backup copy in the folder.
        const test::OutsideToolRun run = test::runOutsideTool(
            "exiftool", {"-q", "-overwrite_original", "-ThumbnailImage<=" + thumbFile, photo});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        // The bytes are inside the photo by now, and the next call uses the same file name.
        QFile::remove(thumbFile);
        return photo;
    }

    // A TIFF whose only directory is marked as a reduced-resolution picture of that size.
    QString reducedTiff(const QString &name, QSize size)
    {
        const QString file = pathInHome(name);
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(qRgb(10, 200, 10));
        EXPECT_TRUE(ImageUtils::saveAsTIFF(picture, file).ok());
        // The "#" makes exiftool take 1 as the raw number of the tag and not as its printed
        // description.
        const test::OutsideToolRun run
            = test::runOutsideTool("exiftool", {"-q", "-overwrite_original", "-IFD0:SubfileType#=1", file});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        return file;
    }

    // Answers null when the dialog has no accessory widget, which is the state after the preview
    // is switched off.
    static OvFileChooser::ImagePreview *previewOf(OvFileChooser &chooser)
    {
        QWidget *accessory = chooser.chooser()->accessory();
        return accessory ? accessory->findChild<OvFileChooser::ImagePreview *>() : nullptr;
    }

    // Runs the look while the modal dialog is up, then closes it with the approve or the cancel button.
    static void whileShown(std::function<void(QFileDialog *)> look, bool approve)
    {
        // A zero timer fires once an event loop runs, here the one opened by the show call that
        // follows. The look is moved into the lambda because whileShown returns before it is used;
        // what the look captures by reference must live until the show call returns.
        QTimer::singleShot(0, qApp, [look = std::move(look), approve] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            look(dialog);
            // QFileDialog hides accept(); the approve button reaches it through QDialog's.
            QDialog *asDialog = dialog;
            if (approve)
                asDialog->accept();
            else
                asDialog->reject();
        });
    }
};

TEST_F(OvFileChooserTest, PreviewShowsOnlyEmbeddedThumbnailsOfJpegAndTiffFiles)
{
    // The preview is 100 pixels wide and keeps proportions. A thumbnail of 160 by 121 gives 100 *
    // 121 / 160 = 75.6, rounded to 76; 160 by 120 gives 75. The TIFF of 40 by 30 is enlarged to
    // 100 by 75.
    const struct
    {
        const char *what;
        QString file;
        QSize shown; // empty: no preview
    } cases[] = {
        {"a JPEG's thumbnail, not its picture",
         jpegWithThumb("IMG_0001.jpeg", {800, 600}, {160, 121}),
         {100, 76}},
        {"upper-case ending", jpegWithThumb("IMG_0002.JPG", {640, 480}, {160, 120}), {100, 75}},
        {"a JPEG without a thumbnail is never decoded", jpegWithThumb("plain.jpg", {800, 600}, {}), {}},
        {"a TIFF's reduced directory, mixed-case ending", reducedTiff("scan.Tiff", {40, 30}), {100, 75}},
        {"a PNG by name", writeFile("photo.png", "not looked at"), {}},
        {"a JPEG picture named otherwise", jpegWithThumb("photo.dat", {800, 600}, {160, 120}), {}},
        {"an unreadable JPEG", writeFile("broken.jpg", QByteArray(300, 'x')), {}},
    };
    OvFileChooser chooser(homePath());
    chooser.showImagePreview(true);
    OvFileChooser::ImagePreview *preview = previewOf(chooser);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->sizeHint(), QSize(100, 100));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Q_EMIT chooser.chooser()->currentChanged(c.file);
        EXPECT_EQ(preview->file(), c.file);
        // Called directly because the chooser is not shown in this test. In the modal test the
        // visible preview loads by itself on the same signal.
        preview->loadImage();
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(preview->thumbnail().isNull());
        } else {
            EXPECT_EQ(preview->thumbnail().size(), c.shown);
            EXPECT_EQ(preview->sizeHint(), c.shown);
            // The TIFF is green with a red channel of 10 and the thumbnails have 200. The
            // tolerance of 8 absorbs JPEG loss, yet a decoded full photo, at about 20, would still
            // fail.
            EXPECT_NEAR(qRed(preview->thumbnail().pixel(50, c.shown.height() / 2)),
                        c.file.endsWith("Tiff") ? 10 : 200,
                        8);
        }
    }
}

TEST_F(OvFileChooserTest, ModalDialogHasItsSizeAndPreviewFollowsFileFolderAndSwitch)
{
    const QString photo = jpegWithThumb("IMG_0001.jpeg", {800, 600}, {160, 121});
    QWidget parent;
    parent.setGeometry(900, 700, 400, 300);
    OvFileChooser chooser(homePath());
    chooser.setDialogTitle("Locate Image File");
    chooser.showImagePreview(true);
    // No dialog is handed out until a show call has been made, although the inner chooser can
    // already be configured.
    EXPECT_EQ(chooser.getDialog(), nullptr);

    whileShown(
        [&](QFileDialog *dialog) {
            EXPECT_EQ(dialog, chooser.getDialog());
            // A native dialog has no room for a foreign widget such as the preview, so Qt's own
            // dialog is required.
            EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
            EXPECT_EQ(dialog->size(), QSize(670, 450));
            EXPECT_EQ(dialog->windowTitle(), "Locate Image File");
            EXPECT_EQ(dialog->parentWidget(), &parent);
            OvFileChooser::ImagePreview *preview = previewOf(chooser);
            ASSERT_NE(preview, nullptr);
            ASSERT_TRUE(preview->isVisible());
            Q_EMIT dialog->currentChanged(photo);
            EXPECT_EQ(preview->thumbnail().size(), QSize(100, 76));

            // Switching off drops the picture but keeps the file, so switching on again brings the
            // thumbnail back without a new currentChanged signal.
            chooser.previewCheckBox()->setChecked(false);
            EXPECT_TRUE(preview->thumbnail().isNull());
            chooser.previewCheckBox()->setChecked(true);
            EXPECT_EQ(preview->thumbnail().size(), QSize(100, 76));

            // Entering a folder has to forget the file as well, or the preview would go on showing
            // a picture from the folder just left.
            Q_EMIT dialog->directoryEntered(QDir::rootPath());
            EXPECT_TRUE(preview->file().isNull());
            EXPECT_TRUE(preview->thumbnail().isNull());
        },
        false);
    EXPECT_EQ(chooser.showOpenDialog(&parent), OvFileChooser::CANCEL_OPTION);
    EXPECT_TRUE(chooser.getSelectedFile().isNull());
    // A Qt parent deletes its children, so the link is cut once the dialog closes.
    EXPECT_EQ(chooser.getDialog()->parentWidget(), nullptr)
        << "the dialog outlives the window it was shown over";

    chooser.showImagePreview(false);
    EXPECT_EQ(chooser.chooser()->accessory(), nullptr);
    EXPECT_EQ(previewOf(chooser), nullptr);
}

TEST_F(OvFileChooserTest, ShowsAnswerZeroWhenApprovedAndOneWhenCancelled)
{
    const QString photo = writeFile("pictures/a.jpg", "x");
    const QString folder = QFileInfo(photo).absolutePath();
    // The choose field has two uses: it names what to select, and a null string means the dialog
    // is closed with cancel.
    const struct
    {
        const char *what;
        int mode;
        QString choose; // null: cancel
        int result;
        QString selected;
    } cases[] = {
        {"a file, approved", OvFileChooser::FILES_ONLY, photo, OvFileChooser::APPROVE_OPTION, photo},
        {"a file, cancelled", OvFileChooser::FILES_ONLY, QString(), OvFileChooser::CANCEL_OPTION, QString()},
        {"a folder, approved",
         OvFileChooser::DIRECTORIES_ONLY,
         folder,
         OvFileChooser::APPROVE_OPTION,
         folder},
        {"a folder where both are allowed",
         OvFileChooser::FILES_AND_DIRECTORIES,
         folder,
         OvFileChooser::APPROVE_OPTION,
         folder},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new chooser for each case keeps a selection from carrying over, which the cancelled
        // case depends on.
        OvFileChooser chooser(homePath());
        chooser.setFileSelectionMode(c.mode);
        chooser.setApproveButtonToolTipText("Pick it.");
        whileShown(
            [&](QFileDialog *dialog) {
                // The text given to showDialog also becomes the window title.
                EXPECT_EQ(dialog->windowTitle(), "Select");
                if (!c.choose.isNull())
                    dialog->selectFile(c.choose);
            },
            !c.choose.isNull());
        EXPECT_EQ(chooser.showDialog(nullptr, "Select"), c.result);
        EXPECT_EQ(chooser.getSelectedFile(), c.selected);
    }
}

TEST_F(OvFileChooserTest, AbsentDimensionLeavesThePackedSize)
{
    OvFileChooser chooser(homePath());
    chooser.setFileChooserDimension(std::nullopt);
    // The size is copied out while the dialog is up, because the look runs inside the show call
    // and the checks come after it.
    QSize shown;
    whileShown([&](QFileDialog *dialog) { shown = dialog->size(); }, false);
    EXPECT_EQ(chooser.showSaveDialog(nullptr), OvFileChooser::CANCEL_OPTION);
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_NE(shown, QSize(670, 450));
}

} // namespace
} // namespace orvella

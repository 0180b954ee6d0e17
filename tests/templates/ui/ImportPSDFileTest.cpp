/*
 * Drives the layered-image import dialog through its buttons and checks what reaches the open
 * composite, which messages appear and whether the dialog stays open. A typical test puts a
 * composite into the host's designer, writes a file under the test home, picks it with locate()
 * and runs import(), which returns once the dialog has closed or can be used again. Message
 * windows stay on the scripted user's record, so their texts can be read after they have gone.
 */
#include "base/settings/ImagePreferences.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "image/ImageUtils.h"
#include "templates/ui/ImportPSDFile.h"
#include "templates/ui/SavedCompositeThumbs.h"

#include "support/EventWait.h"
#include "support/PsdBuilder.h"
#include "support/UiDriver.h"

#include "support/DesignerFixture.h"

#include <QFileDialog>
#include <QLabel>

namespace orvella::test {

namespace {

// The titles windows took, in order: the please-wait window is retitled while it shows.
class WindowTitles : public QObject
{
public:
    // A filter on the application also sees the events of windows created later, so this can be
    // set up before the window to be followed exists.
    WindowTitles() { qApp->installEventFilter(this); }
    ~WindowTitles() override { qApp->removeEventFilter(this); }
    QStringList titles;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The isWidgetType() test makes the cast valid, since events of other objects pass through
        // here too. Repeated titles stay in the list, and indexOf() finds the first.
        if (event->type() == QEvent::WindowTitleChange && watched->isWidgetType())
            titles.append(static_cast<QWidget *>(watched)->windowTitle());
        return false;
    }
};

} // namespace

class ImportPSDFileTest : public DesignerHostFixture
{
protected:
    void SetUp() override
    {
        DesignerHostFixture::SetUp();
        ImagePreferences::setLowResSize(750);
    }

    void TearDown() override
    {
        // The dialog was built on the host and its designer, so it is destroyed while both still
        // exist.
        m_dialog.reset();
        DesignerHostFixture::TearDown();
    }

    // A failed ASSERT here leaves only this helper, not the test that called it. The size is set
    // before the move, because afterwards the designer holds the canvas.
    void newComposite()
    {
        DigitalCanvas::Result made = DigitalCanvas::newCanvas(m_project.get(), &host().designer());
        ASSERT_TRUE(made.ok());
        made.value()->setCanvasWidth(10);
        made.value()->setCanvasHeight(8);
        host().designer().setCanvas(std::move(made).value());
    }

    // Needs an open composite, since the canvas pointer is used unchecked. Tests compare counts
    // from before and after an import, not absolute numbers.
    std::size_t layerCount() const { return m_host->designer().getDigitalCanvas()->getLayers().size(); }

    // The dialog over the host, shown without its own event loop so the test drives it.
    ImportPSDFile &dialog()
    {
        // A dialog that has closed is returned as it is, not shown again, which lets a test ask
        // isVisible() after an import.
        if (!m_dialog) {
            m_dialog = std::make_unique<ImportPSDFile>(host().designer(), &host());
            m_dialog->show();
        }
        return *m_dialog;
    }

    // "Locate...", answering the chooser with the file.
    void locate(const QString &file)
    {
        // The watch is armed before the click, and the check straight after the click expects the
        // chooser to have been answered by then.
        const auto chooser = acceptNextFileChooser({file});
        clickButton(&dialog(), QStringLiteral("Locate..."));
        EXPECT_TRUE(chooser->fired());
    }

    // "Import", then waits for the import to end: the dialog closed or its content usable again.
    void import()
    {
        clickButton(&dialog(), QStringLiteral("Import"));
        // Either outcome ends the wait: the dialog hides after a good import or an oversized file,
        // and its content is enabled again after a corrupt one.
        EXPECT_TRUE(waitUntil([this] { return !m_dialog->isVisible() || m_dialog->content()->isEnabled(); }));
        EXPECT_TRUE(waitUntil([this] { return !m_dialog->pleaseWaitWindow(); }));
    }

    // Layers are half the image size, shifted one pixel right and down each time, red and blue in
    // turn. A 40 by 20 image with two layers gets a red 20 by 10 at (0, 0) and a blue one at (1,
    // 1).
    QString writePsd(const QString &name, const QSize &size, int layers)
    {
        PsdBuilder builder(size);
        for (int i = 0; i < layers; ++i) {
            QImage pixels(size / 2, QImage::Format_ARGB32);
            pixels.fill(i % 2 ? Qt::blue : Qt::red);
            PsdLayer layer{QRect(QPoint(i, i), size / 2), pixels};
            layer.rle = true;
            builder.addLayer(layer);
        }
        const QString path = pathInHome(name);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        EXPECT_TRUE(builder.write(path));
        return path;
    }

    // Counts windows already answered too, so the number does not fall back between two checks of
    // a test.
    static std::size_t shown(const QString &title) { return ScriptedUser::current().shownTitled(title).size(); }
    static bool waitShown(const QString &title)
    {
        // True at once if an earlier window had this title; to wait for a repeat, compare counts
        // instead.
        return waitUntil([&title] { return shown(title) > 0; });
    }

    std::unique_ptr<ImportPSDFile> m_dialog;
};

TEST_F(ImportPSDFileTest, TheBrowsersImportButtonOpensTheDialogOverTheComposite)
{
    newComposite();
    bool enabledAfterWarning = false;
    QSize size;
    const auto watch = whenWindowShows(QStringLiteral("Import Template Files"), [&](QWidget *window) {
        size = window->size();
        clickButton(window, QStringLiteral("Import"));
        EXPECT_TRUE(waitShown(QStringLiteral("Select File")));
        enabledAfterWarning = findButton(window, QStringLiteral("Import"))->isEnabled();
        clickButton(window, QStringLiteral("Cancel"));
    });
    clickButton(host().composites(), QStringLiteral("Import Photoshop(TM) File"));
    ASSERT_TRUE(watch->fired());
    EXPECT_EQ(size, QSize(ImportPSDFile::WIDTH, ImportPSDFile::HEIGHT));
    EXPECT_TRUE(enabledAfterWarning);
    EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Select File"))[0].message.text,
              QStringLiteral("Please press the Locate... button to select a PSD file."));
}

TEST_F(ImportPSDFileTest, WithoutACompositeNewCompositeComesFirstAndItsCancelShowsNoImport)
{
    const auto newComposite = whenWindowShows(QStringLiteral("New Composite"), [](QWidget *window) {
        clickButton(window, QStringLiteral("Cancel"));
    });
    // Armed only to show that it stays unfired. Its handler cancels, so a dialog that did open
    // would fail the check below rather than stay open.
    const auto importDialog = whenWindowShows(QStringLiteral("Import Template Files"), [](QWidget *window) {
        clickButton(window, QStringLiteral("Cancel"));
    });
    clickButton(host().composites(), QStringLiteral("Import Photoshop(TM) File"));
    EXPECT_TRUE(newComposite->fired());
    EXPECT_FALSE(importDialog->fired());
    EXPECT_EQ(host().designer().getDigitalCanvas(), nullptr);
}

TEST_F(ImportPSDFileTest, LocateAcceptsImageFilesByTheirExtensionOnly)
{
    newComposite();
    struct Case
    {
        const char *name;
        bool accepted;
    };
    // The files hold just "x", so acceptance rests on the name: letter case is ignored, and a name
    // without a dot is refused like a wrong extension.
    const Case cases[] = {
        {"photo.PSD", true}, {"scan.Tif", true},     {"image.JPEG", true},
        {"picture.png", false}, {"nodot", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A valid file is picked first in each round, so a refusal has an earlier choice to clear
        // and the empty checks below mean something.
        const QString good = writeFile(QStringLiteral("first.jpg"), "x");
        locate(good);
        ASSERT_EQ(dialog().selectedFileLabel()->text(), QStringLiteral("first.jpg"));
        // Earlier warnings stay on record: picture.png brings the count to 1, so nodot has to
        // bring it to 2.
        const std::size_t warnings = shown(QStringLiteral("Image files only"));
        const QString path = writeFile(QString::fromLatin1(c.name), "x");
        locate(path);
        if (c.accepted) {
            EXPECT_EQ(dialog().getSelectedFile(), path);
            EXPECT_EQ(dialog().selectedFileLabel()->text(), QString::fromLatin1(c.name));
        } else {
            EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("Image files only")) > warnings; }));
            EXPECT_TRUE(dialog().getSelectedFile().isNull());
            EXPECT_TRUE(dialog().selectedFileLabel()->text().isEmpty());
        }
    }
    EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Image files only"))[0].message.text,
              QStringLiteral("Please select psd, jpeg, jpg, tif, or tiff files only."));
}

TEST_F(ImportPSDFileTest, AFileDeletedAfterLocatingIsLocatedAgain)
{
    newComposite();
    const QString path = writePsd(QStringLiteral("gone.psd"), QSize(20, 10), 1);
    locate(path);
    ASSERT_TRUE(QFile::remove(path));
    clickButton(&dialog(), QStringLiteral("Import"));
    EXPECT_TRUE(waitShown(QStringLiteral("Locate again")));
    EXPECT_TRUE(dialog().content()->isEnabled());
    EXPECT_EQ(dialog().pleaseWaitWindow(), nullptr);
    EXPECT_TRUE(dialog().isVisible());
}

TEST_F(ImportPSDFileTest, AnImportReadsTheLayersUnderThePleaseWaitWindowAndCloses)
{
    newComposite();
    const std::size_t before = layerCount();
    const QString path = writePsd(QStringLiteral("in/layers.psd"), QSize(40, 20), 2);
    locate(path);
    WindowTitles titles;
    import();
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(layerCount(), before + 2);
    const qsizetype opening = titles.titles.indexOf(QStringLiteral("Opening PSD file"));
    // Has to come first: a missing title gives -1, and with opening at -1 the next check would
    // pass without any order being shown.
    ASSERT_GE(opening, 0) << titles.titles.join(QLatin1Char('|')).toStdString();
    EXPECT_GT(titles.titles.indexOf(QStringLiteral("Reading Image file")), opening);
    EXPECT_EQ(ScriptedUser::current().shownCount(), 0u);

    // The next locate starts in the imported file's folder.
    m_dialog.reset();
    // dialog() builds a new object below, so the folder has to be remembered somewhere other than
    // in the old dialog.
    QString start;
    const auto chooser = whenWindowShows(QStringLiteral("Locate Image File"), [&](QWidget *window) {
        start = static_cast<QFileDialog *>(window)->directory().absolutePath();
        static_cast<QFileDialog *>(window)->reject();
    });
    clickButton(&dialog(), QStringLiteral("Locate..."));
    ASSERT_TRUE(chooser->fired());
    EXPECT_EQ(start, QFileInfo(path).absolutePath());
}

TEST_F(ImportPSDFileTest, AJpegBecomesOnePictureLayer)
{
    newComposite();
    const std::size_t before = layerCount();
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString path = pathInHome(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(ImageUtils::saveJPEG(picture, path, 0.9f).ok());
    locate(path);
    import();
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(layerCount(), before + 1);
}

TEST_F(ImportPSDFileTest, ACorruptFileIsReportedAndAnotherFileImports)
{
    newComposite();
    // The content opens with the PSD signature "8BPS" but no valid header follows, so the name and
    // first bytes fit and the import still has to fail.
    locate(writeFile(QStringLiteral("corrupt.psd"), "8BPS not really a layered file"));
    import();
    ASSERT_TRUE(waitShown(QStringLiteral("Error Importing PSD")));
    const auto error = ScriptedUser::current().shownTitled(QStringLiteral("Error Importing PSD"))[0];
    EXPECT_TRUE(error.message.text.startsWith(QStringLiteral("<html>There was an error importing your PSD file.")));
    EXPECT_TRUE(error.message.text.endsWith(QStringLiteral("following error:<p><p>Unsupported psd format.")))
        << error.message.text.toStdString();
    EXPECT_TRUE(dialog().isVisible());
    EXPECT_TRUE(dialog().content()->isEnabled());
    EXPECT_EQ(dialog().selectedFileLabel()->text(), QStringLiteral("corrupt.psd"));

    const std::size_t before = layerCount();
    // The same dialog object carries on, which shows that a failed import does not block the next
    // one.
    locate(writePsd(QStringLiteral("good.psd"), QSize(20, 10), 1));
    import();
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(layerCount(), before + 1);
}

TEST_F(ImportPSDFileTest, AFileBeyondTheBudgetIsTooBig)
{
    newComposite();
    // One megapixel against a file of 2000 x 1000 = 2,000,000 pixels, twice the limit.
    ImagePreferences::setDecodeMegapixelLimit(1);
    const std::size_t before = layerCount();
    QImage pixels(2000, 1000, QImage::Format_ARGB32);
    pixels.fill(Qt::yellow);
    PsdLayer layer{QRect(0, 0, 2000, 1000), pixels};
    layer.rle = true;
    PsdBuilder builder(QSize(2000, 1000));
    builder.addLayer(layer);
    const QString path = pathInHome(QStringLiteral("big.psd"));
    ASSERT_TRUE(builder.write(path));
    locate(path);
    import();
    ASSERT_EQ(shown(QStringLiteral("File Too Big!")), 1u);
    EXPECT_TRUE(ScriptedUser::current()
                    .shownTitled(QStringLiteral("File Too Big!"))[0]
                    .message.text.startsWith(QStringLiteral("<html>This PSD file is too big for the amount of memory")));
    // An oversized file gets its own message instead of the general error, and unlike after a
    // corrupt file the dialog closes.
    EXPECT_EQ(shown(QStringLiteral("Error Importing PSD")), 0u);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(layerCount(), before);
}

} // namespace orvella::test

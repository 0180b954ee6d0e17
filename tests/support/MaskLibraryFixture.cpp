/*
 * Sets up a project inside a temporary home, writes sample mask files and builds a designer window
 * only when a test first asks for it. The layer helpers go through canvas, which goes through
 * host, so any of them may be the first call. Project, application state and window refer to one
 * another by raw pointer, which fixes the order in TearDown.
 */
#include "support/MaskLibraryFixture.h"

#include "base/AppState.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/MaskSettings.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextLayer.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"

#include "support/DesignerHost.h"
#include "support/EventWait.h"
#include "support/ScriptedUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>

namespace orvella::test {

// Constructor and destructor are defined here because the header only forward-declares the types
// held by the unique_ptr members, and deleting them needs the full definitions.
MaskLibraryFixture::MaskLibraryFixture() = default;
MaskLibraryFixture::~MaskLibraryFixture() = default;

void MaskLibraryFixture::SetUp()
{
    TempHomeTest::SetUp();
    AppState::resetForTests();
    ScriptedUser::install();
    m_project = ImageProject::createProject(QStringLiteral("Masks"));
    // A failed assertion leaves SetUp at once, so a null project is never made current; TearDown
    // still runs and copes with the empty pointers.
    ASSERT_NE(m_project, nullptr);
    ASSERT_TRUE(QDir().mkpath(m_project->getProjectDir() + QStringLiteral("/Templates")));
    AppState::setProject(m_project.get());
}

void MaskLibraryFixture::TearDown()
{
    // The window goes first, since its canvas was created with a pointer to the project. The
    // application state is reset next, while the project it was given still exists.
    m_host.reset();
    AppState::resetForTests();
    m_project.reset();
    TempHomeTest::TearDown();
}

QString MaskLibraryFixture::library()
{
    return MaskSettings::getDefaultDir();
}

QString MaskLibraryFixture::writePicture(const QString &path, const QSize &size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Runs from black at the left to white at the right: a width of 5 gives 0, 63, 127,
            // 191, 255. The max avoids a division by zero for a width of 1. JPEG is lossy, so
            // values read back can differ slightly.
            const int grey = 255 * x / std::max(1, size.width() - 1);
            line[x] = qRgb(grey, grey, grey);
        }
    }
    QDir().mkpath(QFileInfo(path).path());
    EXPECT_TRUE(ImageUtils::saveJPEG(picture, path, 0.9f).ok()) << path.toStdString();
    return path;
}

QString MaskLibraryFixture::writeMask(const QString &relativePath, const QSize &size)
{
    // An absolute path would be used as it is, outside the library.
    return writePicture(QDir(library()).filePath(relativePath), size);
}

QString MaskLibraryFixture::writeCorrupt(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    // The file closes when the function returns, so the bytes are written out before the caller
    // uses the path.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is no picture at all");
    return path;
}

QString MaskLibraryFixture::outsidePicture(const QString &name, const QSize &size) const
{
    return writePicture(pathInHome(QStringLiteral("Desktop/") + name), size);
}

// Needs the project from SetUp. The checks are EXPECTs because a function returning a reference
// cannot use ASSERT, so a failure is recorded but does not stop the code here.
DesignerHost &MaskLibraryFixture::host()
{
    if (!m_host) {
        m_host = std::make_unique<DesignerHost>(*m_project);
        m_host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_host.get()));
        DigitalCanvas::Result made = DigitalCanvas::newCanvas(m_project.get(), &m_host->designer());
        EXPECT_TRUE(made.ok()) << made.errorMessage().toStdString();
        std::unique_ptr<DigitalCanvas> page = std::move(made).value();
        // The size is set before the designer takes ownership; page is null after the move.
        page->setCanvasWidth(8.0);
        page->setCanvasHeight(10.0);
        m_host->designer().setCanvas(std::move(page));
        // canvas dereferences this pointer, so the wait ends only once the designer reports a
        // canvas.
        EXPECT_TRUE(waitUntil([this] { return m_host->designer().getDigitalCanvas() != nullptr; }));
    }
    return *m_host;
}

DigitalCanvas &MaskLibraryFixture::canvas()
{
    return *host().designer().getDigitalCanvas();
}

Layer &MaskLibraryFixture::addImageLayer(const QRectF &fractions, const QColor &colour)
{
    return *canvas().addLayer(fractions, colour);
}

Layer &MaskLibraryFixture::addTextLayer(const QRectF &fractions)
{
    DigitalCanvas &page = canvas();
    // The new layer gets its number from the same page that then takes ownership of it.
    return *page.addLayer(
        std::make_unique<TextLayer>(
            &page, page.getNextLayerSequenceNum(), fractions, m_project.get(), Qt::black, false),
        false,
        false);
}

} // namespace orvella::test

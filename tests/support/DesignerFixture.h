#pragma once

#include "base/AppState.h"
#include "base/settings/DataHome.h"
#include "base/settings/DesignerSwitches.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "designer/FullScreenDesignerWindow.h"
#include "designer/TemplateDesignerPanel.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"

#include "support/DesignerHost.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"
#include "support/UiDriver.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QSizeF>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace orvella::test {

// A real project made current (with its "Templates" folder) and the ways to fill it and the
// template library: what the designer's window tests and its stand-in host's tests share. No
// widget is touched off the GUI thread. Header only.
class DesignerProjectFixture : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        AppState::resetForTests();
        ScriptedUser::install();
        m_project = ImageProject::createProject(QStringLiteral("Designer"));
        ASSERT_NE(m_project, nullptr);
        m_folder = m_project->getProjectDir();
        ASSERT_TRUE(QDir().mkpath(m_folder + QStringLiteral("/Templates")));
        AppState::setProject(m_project.get());
    }

    void TearDown() override
    {
        AppState::resetForTests();
        m_project.reset();
        EXPECT_EQ(m_threadWarnings.seen(), 0);
        TempHomeTest::TearDown();
    }

    // The person's answer: the button of that index, the text typed when given.
    static ScriptedUser::Reply choose(int option, const QString &text = QString())
    {
        ScriptedUser::Reply reply;
        reply.option = option;
        reply.text = text;
        return reply;
    }

    // A project image of that name (a composite's is "<name>.comp").
    std::shared_ptr<ImageData> image(const QString &id, const QString &name, bool composite = false)
    {
        auto record = std::make_shared<ImageData>(m_folder, name, QString(), 1700000000000, m_project.get());
        record->setImageID(id);
        record->setIsCompositeImage(composite);
        m_project->addImage(record, false);
        return record;
    }

    // A project photo whose low-resolution proxy is the colour.
    std::shared_ptr<ImageData> image(const QString &id, const QColor &colour)
    {
        QImage proxy(600, 400, QImage::Format_RGB32);
        proxy.fill(colour);
        const QString lowRes = DataHome::getLowResDir(m_folder);
        QDir().mkpath(lowRes);
        EXPECT_TRUE(ImageUtils::saveJPEG(proxy, QDir(lowRes).filePath(id), 0.95f).ok());
        std::shared_ptr<ImageData> photo = image(id, id + QStringLiteral(".jpg"));
        photo->setHighResSize(QSize(1500, 1000));
        return photo;
    }

    // A library template of the page size with that many photo areas side by side, its description
    // and a thumb.jpg of the colour; answers its folder.
    QString writeTemplate(const QString &folder,
                          const QString &description,
                          const QSizeF &inches = QSizeF(8, 10),
                          int areas = 0,
                          const QColor &thumbColour = Qt::red)
    {
        const QDir dir(QDir(DataHome::getDigitalTemplateDir()).filePath(folder));
        QDir().mkpath(dir.path());
        writeBytes(dir.filePath(QStringLiteral("description.txt")), description.toUtf8());
        QByteArray xml = "<DigitalTemplate><TemplateWidth>" + QByteArray::number(inches.width(), 'f', 1)
                         + "</TemplateWidth><TemplateHeight>" + QByteArray::number(inches.height(), 'f', 1)
                         + "</TemplateHeight>";
        for (int k = 0; k < areas; ++k) {
            const double left = 0.05 + k * (0.9 / areas);
            xml += "<Layer><X>" + QByteArray::number(left) + "</X><Y>0.1</Y><Width>" + QByteArray::number(0.8 / areas)
                   + "</Width><Height>0.8</Height><ColorR>255</ColorR><ColorG>255</ColorG><ColorB>255</ColorB>"
                     "<ColorA>0</ColorA><Opacity>1.0</Opacity><Sequence>"
                   + QByteArray::number(k)
                   + "</Sequence><ImageArea><ImageX>0.0</ImageX><ImageY>0.0</ImageY><ImageWidth>1.0</ImageWidth>"
                     "<ImageHeight>1.0</ImageHeight></ImageArea></Layer>";
        }
        xml += "</DigitalTemplate>";
        writeBytes(dir.filePath(QStringLiteral("template.xml")), xml);
        QImage thumb((inches * 12.5).toSize(), QImage::Format_RGB32);
        thumb.fill(thumbColour);
        EXPECT_TRUE(ImageUtils::saveJPEG(thumb, dir.filePath(QStringLiteral("thumb.jpg")), 0.9f).ok());
        return dir.path();
    }

    static void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray readBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QtThreadWarnings m_threadWarnings;
    QString m_folder;
    std::unique_ptr<ImageProject> m_project;
};

// The project and the designer's stand-in window over it (DesignerHost), in which the library's
// views are tested. Header only.
class DesignerHostFixture : public DesignerProjectFixture
{
protected:
    void TearDown() override
    {
        m_host.reset();
        DesignerProjectFixture::TearDown();
    }

    DesignerHost &host()
    {
        if (!m_host) {
            m_host = std::make_unique<DesignerHost>(*m_project);
            m_host->show();
        }
        return *m_host;
    }

    std::unique_ptr<DesignerHost> m_host;
};

// The project with three images, a template library of three templates (two of 10 x 8 inches with
// two and three photo areas, one of 8 x 10), and the composite designer window over the project
// on the offscreen screen, worked by real input. Header only.
class DesignerFixture : public DesignerProjectFixture
{
protected:
    void SetUp() override
    {
        DesignerProjectFixture::SetUp();
        // The designer's tools and layer fields show, as once the photographer asked for them.
        DesignerSwitches::setShowTemplateDesignerTools(true);
        for (const auto &[id, colour] :
             {std::pair{"red", Qt::red}, std::pair{"green", Qt::green}, std::pair{"blue", Qt::blue}})
            m_images.push_back(image(QString::fromLatin1(id), QColor(colour)));
        const auto layered =
            [this](const char *folder, const char *description, const QSizeF &inches, int areas) -> QString {
            return writeTemplate(QString::fromLatin1(folder),
                                 QString::fromLatin1(description),
                                 inches,
                                 areas,
                                 Qt::lightGray)
                   + QStringLiteral("/template.xml");
        };
        m_templates.push_back(layered("1001", "Two Up", QSizeF(10, 8), 2));
        m_templates.push_back(layered("1002", "Three Up", QSizeF(10, 8), 3));
        m_templates.push_back(layered("1003", "Portrait", QSizeF(8, 10), 1));
    }

    void TearDown() override
    {
        m_window.reset();
        DesignerProjectFixture::TearDown();
    }

    FullScreenDesignerWindow &window()
    {
        if (!m_window) {
            m_window = std::make_unique<FullScreenDesignerWindow>(nullptr, *m_project);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        }
        return *m_window;
    }
    TemplateDesignerPanel &panel() { return *window().getTemplateDesigner(); }
    TemplateDesigner &designer() { return window().designer(); }
    DigitalCanvas *canvas() { return designer().getDigitalCanvas(); }

    // File > New Composite, with the dialog's name and size typed in and "Create Composite" clicked.
    DigitalCanvas *newComposite(const QString &name,
                                const QString &width = QStringLiteral("10"),
                                const QString &height = QStringLiteral("8"))
    {
        const std::unique_ptr<WindowWatch> watch
            = whenWindowShows(QStringLiteral("New Composite"), [&](QWidget *dialog) {
                  const QList<QLineEdit *> fields = dialog->findChildren<QLineEdit *>();
                  typeInto(fields.at(0), name);
                  typeInto(fields.at(1), width);
                  typeInto(fields.at(2), height);
                  clickButton(dialog, QStringLiteral("Create Composite"));
              });
        chooseMenuItem(&window(), {QStringLiteral("File"), QStringLiteral("New Composite")});
        QCoreApplication::processEvents();
        return canvas();
    }

    // Adds a coloured layer to the composite shown, which saves it as an edit does.
    Layer *addEditedLayer(const QColor &colour = Qt::yellow)
    {
        Layer *layer = canvas()->addLayer(QRectF(0.1, 0.1, 0.3, 0.3), colour);
        canvas()->setCanvasModified(true);
        return layer;
    }

    // The window is the active one, so that its fields take the focus.
    void activate()
    {
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }

    std::vector<std::shared_ptr<ImageData>> m_images;
    std::vector<QString> m_templates; // their template.xml files
    std::unique_ptr<FullScreenDesignerWindow> m_window;
};

} // namespace orvella::test

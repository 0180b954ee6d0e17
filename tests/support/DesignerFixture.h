#pragma once

#include "base/AppState.h"
#include "base/settings/DataHome.h"
#include "base/settings/SystemPreferences.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "designer/FullScreenDesignerWindow.h"
#include "designer/TemplateDesignerPanel.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"

#include "support/QtThreadWarnings.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"
#include "support/UiDriver.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace orvella::test {

// A real project made current with three images, a template library of three templates (two of
// 10 x 8 inches with two and three photo areas, one of 8 x 10), and the composite designer window
// over the project on the offscreen screen, worked by real input. Header only.
class DesignerFixture : public TempHomeTest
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
        // The designer's tools and layer fields show, as once the photographer asked for them.
        SystemPreferences::setShowTemplateDesignerTools(true);
        for (const auto &[id, colour] : {std::pair{"red", Qt::red}, std::pair{"green", Qt::green},
                                         std::pair{"blue", Qt::blue}})
            m_images.push_back(image(QString::fromLatin1(id), QColor(colour)));
        m_templates.push_back(writeTemplate(QStringLiteral("1001"), QStringLiteral("Two Up"), 10, 8, 2));
        m_templates.push_back(writeTemplate(QStringLiteral("1002"), QStringLiteral("Three Up"), 10, 8, 3));
        m_templates.push_back(writeTemplate(QStringLiteral("1003"), QStringLiteral("Portrait"), 8, 10, 1));
    }

    void TearDown() override
    {
        m_window.reset();
        AppState::resetForTests();
        m_project.reset();
        EXPECT_EQ(m_threadWarnings.seen(), 0);
        TempHomeTest::TearDown();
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
    DigitalCanvas *newComposite(const QString &name, const QString &width = QStringLiteral("10"),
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

    // The person's answer: the button of that index, the text typed when given.
    static ScriptedUser::Reply choose(int option, const QString &text = QString())
    {
        ScriptedUser::Reply reply;
        reply.option = option;
        reply.text = text;
        return reply;
    }

    // The window is the active one, so that its fields take the focus.
    void activate()
    {
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }

    // A project image whose low-resolution proxy is the colour.
    std::shared_ptr<ImageData> image(const QString &id, const QColor &colour)
    {
        auto record = std::make_shared<ImageData>(m_folder, id + QStringLiteral(".jpg"), QString(), 1700000000000,
                                                  m_project.get());
        record->setImageID(id);
        record->setHighResSize(QSize(1500, 1000));
        QImage proxy(600, 400, QImage::Format_RGB32);
        proxy.fill(colour);
        const QString lowRes = DataHome::getLowResDir(m_folder);
        QDir().mkpath(lowRes);
        EXPECT_TRUE(ImageUtils::saveJPEG(proxy, QDir(lowRes).filePath(id), 0.95f).ok());
        m_project->addImage(record, false);
        return record;
    }

    // A library template of the page size with that many photo areas side by side and a thumbnail.
    QString writeTemplate(const QString &folder, const QString &description, double width, double height, int areas)
    {
        const QDir dir(QDir(DataHome::getDigitalTemplateDir()).filePath(folder));
        QDir().mkpath(dir.path());
        writeBytes(dir.filePath(QStringLiteral("description.txt")), description.toUtf8());
        QByteArray xml = "<DigitalTemplate><TemplateWidth>" + QByteArray::number(width)
                         + ".0</TemplateWidth><TemplateHeight>" + QByteArray::number(height)
                         + ".0</TemplateHeight>";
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
        QImage thumb(125, 100, QImage::Format_RGB32);
        thumb.fill(Qt::lightGray);
        EXPECT_TRUE(ImageUtils::saveJPEG(thumb, dir.filePath(QStringLiteral("thumb.jpg")), 0.9f).ok());
        return dir.filePath(QStringLiteral("template.xml"));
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
    std::vector<std::shared_ptr<ImageData>> m_images;
    std::vector<QString> m_templates;
    std::unique_ptr<FullScreenDesignerWindow> m_window;
};

} // namespace orvella::test

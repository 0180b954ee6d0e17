#pragma once

#include "base/AppState.h"
#include "base/settings/DataHome.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"

#include "support/RecordingDesignerViews.h"
#include "support/TempHomeTest.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QSize>

#include <gtest/gtest.h>

#include <memory>

namespace orvella::test {

// A temporary project made current (with its "Templates" folder), an off-screen designer of a
// 1000 x 1000 view, canvases of a given page and pixel size, and project images whose
// low-resolution proxy is a plain colour. Header only.
class CanvasFixture : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        AppState::resetForTests();
        m_folder = pathInHome(QStringLiteral("Orvella/Projects/canvas"));
        ASSERT_TRUE(QDir().mkpath(m_folder + QStringLiteral("/Templates")));
        m_project = std::make_unique<ImageProject>(m_folder);
        AppState::setProject(m_project.get());
        m_designer = std::make_unique<TemplateDesigner>(nullptr, QSize(1000, 1000));
    }

    void TearDown() override
    {
        AppState::resetForTests();
        m_project.reset();
        TempHomeTest::TearDown();
    }

    // A new blank page of the inches, sized to the pixels.
    std::unique_ptr<DigitalCanvas> canvas(double widthInches, double heightInches, const QSize &pixels)
    {
        DigitalCanvas::Result made = DigitalCanvas::newCanvas(m_project.get(), m_designer.get());
        EXPECT_TRUE(made.ok()) << made.errorMessage().toStdString();
        if (!made)
            return nullptr;
        std::unique_ptr<DigitalCanvas> page = std::move(made).value();
        page->setCanvasWidth(widthInches);
        page->setCanvasHeight(heightInches);
        page->setSize(pixels);
        return page;
    }

    // A project image of that high-resolution size whose low-resolution proxy is the colour.
    std::shared_ptr<ImageData> image(const QString &id, const QSize &size, const QColor &colour)
    {
        auto record = std::make_shared<ImageData>(
            m_folder, id + QStringLiteral(".jpg"), QString(), 1700000000000, m_project.get());
        record->setImageID(id);
        record->setHighResSize(size);
        QImage proxy(size.scaled(QSize(500, 500), Qt::KeepAspectRatio), QImage::Format_RGB32);
        proxy.fill(colour);
        const QString lowRes = DataHome::getLowResDir(m_folder);
        QDir().mkpath(lowRes);
        EXPECT_TRUE(ImageUtils::saveJPEG(proxy, QDir(lowRes).filePath(id), 0.95f).ok());
        m_project->addImage(record, false);
        return record;
    }

    QString m_folder;
    std::unique_ptr<ImageProject> m_project;
    std::unique_ptr<TemplateDesigner> m_designer;
};

} // namespace orvella::test

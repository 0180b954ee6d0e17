#pragma once

#include "support/OrderTestProject.h"
#include "support/OutsideTool.h"
#include "support/ServiceText.h"
#include "support/TempHomeTest.h"

#include "base/AppState.h"
#include "lab/Service.h"
#include "order/DisplayableService.h"
#include "order/DisplayableServiceSize.h"
#include "partnerlab/TarrowsOrderData.h"

#include <QFile>

namespace orvella::test {

// A project on lab "5" whose catalogue holds two per-size services (Texture, Spray) and the
// order-level partner options, and helpers that read back a partner INI file.
class PartnerOrderTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        makeProject(QStringLiteral("Shoot"));
    }

    // A new project of that folder below the home, made current, with new order data.
    void makeProject(const QString &folder)
    {
        TestLabOptions options;
        options.labId = QStringLiteral("5");
        options.orderServices = ServiceText::join({
            ServiceText("Texture", "Texture"),
            ServiceText("Spray", "Spray"),
            ServiceText("Studiologo=0", "No logo").orderLevelOnly().buttonGroup(1),
            ServiceText("Studiologo=1", "Logo lower right").orderLevelOnly().buttonGroup(1),
            ServiceText("Nocorrections=1", "No corrections").orderLevelOnly(),
            ServiceText("dieCutBillfolds=False", "Die-cut billfolds").orderLevelOnly(),
            ServiceText("TrueBlackAndWhite=TRUE", "True black and white").orderLevelOnly().unselectableButtonGroup(2),
        });
        AppState::setProject(nullptr);
        project = std::make_unique<OrderTestProject>(pathInHome(folder), options);
        project->project->setName(QStringLiteral("Smith: Wedding\nDay"));
        AppState::setProject(project->project.get());
        AppState::setLab(project->lab, QStringLiteral("5"), QStringLiteral("Tarrow's"));
        orderData = std::make_shared<TarrowsOrderData>();
    }

    void TearDown() override
    {
        AppState::setProject(nullptr);
        AppState::setLab(nullptr, QString(), QString());
        TempHomeTest::TearDown();
    }

    // The lab's order service as the dialogs hold it, selected or not.
    std::shared_ptr<DisplayableService> toggle(const QString &id, bool selected)
    {
        std::shared_ptr<DisplayableService> service
            = project->lab->getLabOrderService(id)->getDisplayableService(nullptr, &project->order());
        service->setSelected(selected);
        return service;
    }

    QString iniPath() const { return pathInHome(QStringLiteral("order/1234567.ini")); }

    QByteArray iniBytes() const
    {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The lines of the file, each checked to end in CR LF.
    QStringList iniLines() const
    {
        const QByteArray bytes = iniBytes();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "every line ends in CR LF";
        QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }

    // What crudini reads for the key of the section.
    QString crudini(const QString &section, const QString &key) const
    {
        const OutsideToolRun run = runOutsideTool(QStringLiteral("crudini"), {QStringLiteral("--get"), iniPath(), section, key});
        EXPECT_EQ(run.exitCode, 0) << section.toStdString() << " " << key.toStdString() << " " << run.output.toStdString();
        return run.output.trimmed();
    }

    std::unique_ptr<OrderTestProject> project;
    std::shared_ptr<TarrowsOrderData> orderData;
};

} // namespace orvella::test

/*
 * Lets the user edit three order settings held by the order tool. loadWindowView lays out the
 * controls, showWindowView fills them from the tool's configuration, and a press on the save
 * button writes them back. Saving runs in a fixed order: the configuration is changed and stored,
 * the tool applies it, and then the owner's callback runs. Edits live only in the widgets until
 * that press, so showing the form again replaces them with the configured values.
 */
#include "storefront/ui/OrderManageConfigForm.h"

#include "base/DoubleFormat.h"
#include "framework/DialogDefaults.h"
#include "framework/WindowEvent.h"
#include "storefront/OrderManageTool.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace orvella {

// The tool is kept by reference and must outlive the form. The callback may be empty.
OrderManageConfigForm::OrderManageConfigForm(OrderManageTool &tool,
                                             WindowViewListener *listener,
                                             std::function<void()> saved)
    : WindowForm(listener, QStringLiteral("Order Management Preferences"))
    , m_tool(tool)
    , m_saved(std::move(saved))
{}

bool OrderManageConfigForm::loadWindowView()
{
    for (const double size : {double(kExternalBorder), TableLayout::FILL, double(kExternalBorder)})
        addLayoutColumn(size);
    // Rows 1, 3, 5 and 7 take the title, the threshold, the switches and the button, with gaps
    // between them; the last row takes up the spare height.
    for (const double size : {double(kExternalBorder), TableLayout::PREFERRED, double(kInternalBorder()),
                              TableLayout::PREFERRED, double(kInternalBorder()), TableLayout::PREFERRED,
                              double(kInternalBorder()), TableLayout::PREFERRED, TableLayout::FILL})
        addLayoutRow(size);
    loadLblComponent(QStringLiteral("Order Management Preferences"), QStringLiteral("1,1"));

    // Each group is a form of its own, so its column widths don't affect the others. It gets this
    // form's listener, so events from its controls take the same route. The content goes into the
    // middle one of its three rows.
    auto subForm = [this](const QList<double> &columns) {
        auto *form = new WindowForm(grid().listener(), QString(""));
        form->loadWindow();
        for (const double size : columns)
            form->addLayoutColumn(size);
        for (const double size : {TableLayout::PREFERRED, TableLayout::PREFERRED, TableLayout::PREFERRED})
            form->addLayoutRow(size);
        return form;
    };
    // With a caption cell of its own, any caption bit puts the caption in that cell.
    WindowForm *threshold = subForm({0.0, TableLayout::PREFERRED, 10.0, 80.0});
    m_threshold = threshold->loadTxtComponent(QStringLiteral("Price Threshhold:"),
                                              QStringLiteral("subtotal-threshhold"),
                                              QStringLiteral("3,1,r,c"),
                                              QStringLiteral("1,1,l,f"),
                                              ComponentHeadCaption);
    m_threshold->setObjectName(QStringLiteral("subtotal-threshhold"));
    grid().addComponent(threshold, QStringLiteral("1,3"));

    // Two caption and box pairs: captions in columns 1 and 4, boxes in 2 and 5, with column 3 as
    // the gap.
    WindowForm *switches = subForm({0.0, TableLayout::PREFERRED, 30.0, 10.0, TableLayout::PREFERRED, 30.0});
    m_autoImport = switches->loadChkComponent(QStringLiteral("Auto-Import:"), QStringLiteral("auto-import"),
                                              QStringLiteral("2,1,c,c"), QStringLiteral("1,1,r,f"),
                                              ComponentHeadCaption);
    m_autoImport->setObjectName(QStringLiteral("auto-import"));
    m_autoUpdate = switches->loadChkComponent(QStringLiteral("Auto-Update:"), QStringLiteral("auto-update"),
                                              QStringLiteral("5,1,c,c"), QStringLiteral("4,1,r,f"),
                                              ComponentHeadCaption);
    m_autoUpdate->setObjectName(QStringLiteral("auto-update"));
    grid().addComponent(switches, QStringLiteral("1,5"));

    WindowForm *save = subForm({TableLayout::PREFERRED});
    m_save = save->loadBtnComponent(QStringLiteral("Save Preferences"), QStringLiteral("save-config"),
                                    QStringLiteral("0,1"), 0);
    // The object name repeats the command string, as with the other controls here, so a widget can
    // be found by the name its event carries.
    m_save->setObjectName(QStringLiteral("save-config"));
    DialogDefaults::setMainAction(m_save);
    grid().addComponent(save, QStringLiteral("1,7"));
    return true;
}

bool OrderManageConfigForm::showWindowView()
{
    const OrderManageConfigData &config = m_tool.getConfigData();
    m_threshold->setText(DoubleFormat::toText(config.getSubTotalThreshHold()));
    m_autoImport->setChecked(config.isAutoImportEnabled());
    // The "Auto-Update:" box stands for the auto-upload setting; the save below uses the same
    // pairing.
    m_autoUpdate->setChecked(config.isAutoUploadEnabled());
    return true;
}

void OrderManageConfigForm::handleActionEvent(const WindowEvent &event)
{
    // Edits of the field and the boxes are not stored one by one; other commands end here.
    if (event.command != QLatin1String("save-config"))
        return;
    // A reference to the tool's own configuration, so the setters below change what the tool works
    // with.
    OrderManageConfigData &config = m_tool.getConfigData();
    bool ok = false;
    const double threshold = m_threshold->text().trimmed().toDouble(&ok);
    // Text that isn't a number, an empty field included, is stored as 0. " 25.5 " gives 25.5 after
    // trimming, while "abc" gives 0.
    config.setSubTotalThreshHold(ok ? threshold : 0.0);
    config.setAutoImportEnabled(m_autoImport->isChecked());
    config.setAutoUploadEnabled(m_autoUpdate->isChecked());
    config.saveOrderManagePreferences();
    // Must follow the setters, so that the tool works from the new values; the callback comes
    // after it so that the owner shows the result. Calling an empty std::function would throw,
    // hence the test.
    m_tool.updateConfiguration();
    if (m_saved)
        m_saved();
}

} // namespace orvella

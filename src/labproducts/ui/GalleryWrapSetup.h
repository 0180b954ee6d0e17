#pragma once

#include "labproducts/ui/SetupManager.h"

#include <QPointer>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvella {

class ImageSize;
class TemplateGroup;

// The lab's page that generates a gallery-wrap template into the library: name, group, canvas
// size, wrapped depths, default print size and the texts of the wrapped edges, with a preview of
// the wrapped areas. The size and group lists are those of the moment the page was made; each
// "Generate Template" runs on the GUI thread while the modal dialog shows.
//
// The group choice lists "None", the library's "All Templates" when there is a library, then its
// user groups. Every new template lies in the library, which is what "All Templates" lists, so
// that entry, like "None", files the template under no further group.
class GalleryWrapSetup : public SetupManager
{
public:
    GalleryWrapSetup(std::vector<std::shared_ptr<ImageSize>> sizes,
                     bool hasLibrary,
                     std::vector<std::shared_ptr<TemplateGroup>> userGroups);
    ~GalleryWrapSetup() override;

    bool isCompatible(const PreferencesPageConditions &conditions) const override
    {
        return conditions.isLabLoggedIn && conditions.isLabLoaded;
    }
    void loadView(QDialog *dialog) override;
    void dropView() override;

    // The number fields in inches; a text that is no number reads as 0.
    double getCanvasWidth() const;
    double getCanvasHeight() const;
    double getWrapWidth() const;
    double getWrapHeight() const;
    // Null for "None".
    std::shared_ptr<ImageSize> getSelectedSize() const;
    // Null for "None" and "All Templates".
    TemplateGroup *getSelectedGroup() const;

private:
    class Preview;

    QWidget *buildNameSection();
    QWidget *buildSizeSection();
    QWidget *buildDefaultSizeSection();
    QWidget *buildTextSection();
    QWidget *buildGenerateSection();
    void sameTextChanged(bool same);
    void generateTemplate();
    void showHelpWindow();

    std::vector<std::shared_ptr<ImageSize>> m_sizes;
    bool m_hasLibrary;
    std::vector<std::shared_ptr<TemplateGroup>> m_groups; // the user groups
    QPointer<QDialog> m_dialog;
    // The controls, children of the page; null before loadView and after dropView.
    QLineEdit *m_name = nullptr;
    QComboBox *m_group = nullptr;
    QLineEdit *m_canvasWidth = nullptr;
    QLineEdit *m_canvasHeight = nullptr;
    QLineEdit *m_wrapWidth = nullptr;
    QLineEdit *m_wrapHeight = nullptr;
    QComboBox *m_size = nullptr;
    QLineEdit *m_top = nullptr;
    QLineEdit *m_bottom = nullptr;
    QLineEdit *m_left = nullptr;
    QLineEdit *m_right = nullptr;
    std::vector<QLabel *> m_otherSideLabels; // bottom, left, right
    QCheckBox *m_sameText = nullptr;
    QPushButton *m_generate = nullptr;
    Preview *m_preview = nullptr;
};

} // namespace orvella

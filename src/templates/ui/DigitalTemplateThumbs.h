#pragma once

#include "lighttable/ThumbnailCache.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QMouseEvent;
class QScrollArea;

namespace orvella {

class DigitalTemplateThumb;
class TemplateDesigner;
class TemplateGroup;
class ThumbFlowPanel;
class ThumbnailLoader;

// The template browser beside the designer's canvas: the templates of one library group, filtered
// by number of images and aspect ratio, as cells of their thumb.jpg and name. A cell is selected by
// a press, loaded into the designer by a double click or the pop-up's "Load Template", renamed or
// deleted; "Manage Templates" opens the library's dialog and "Get More Templates" the maker's
// template store. Pictures are read on the thumbnail loader's workers, the visible cells first.
//
// GUI thread.
class DigitalTemplateThumbs : public QWidget
{
    Q_OBJECT

public:
    // The designer is not owned and outlives the browser; its groups are opened when they are not.
    DigitalTemplateThumbs(TemplateDesigner &designer, QWidget *parent);
    ~DigitalTemplateThumbs() override;

    // Lists the designer's all-templates group and user groups again, keeping the choice.
    void updateGroupCombo();
    // Shows the chosen group through both filters again.
    virtual void setSelectedGroup();
    void resetTemplates() { setSelectedGroup(); }
    // The chosen group, or none.
    TemplateGroup *getSelectedGroup() const;

    // The selected template to the designer.
    virtual void loadTemplate();
    void renameTemplate();
    void deleteTemplate();
    void getMoreTemplates();
    // Checks the Internet off the GUI thread, asking between checks until it answers or the
    // photographer cancels; whenConnected runs on the GUI thread once it answers.
    void checkConnected(std::function<void()> whenConnected);
    // The template store's address for the current lab.
    static QString getTemplateStoreAddress();

    // What the panel shows, in order.
    const std::vector<std::shared_ptr<DigitalTemplateThumb>> &shownTemplates() const { return m_shown; }
    DigitalTemplateThumb *getSelectedTemplate() const;
    ThumbFlowPanel *panel() const { return m_panel; }
    QComboBox *groupCombo() const { return m_groups; }
    QComboBox *imagesCombo() const { return m_images; }
    QComboBox *ratioCombo() const { return m_ratios; }

protected:
    // A narrower browser: only the cells' scroll area and panel are made. The subclass makes the
    // group choice and the number-of-images choice if it has one (the ratio choice stays null), lays
    // out the page, then calls connectChoices and updateGroupCombo.
    struct Bare
    {};
    DigitalTemplateThumbs(TemplateDesigner &designer, QWidget *parent, Bare);
    void connectChoices();
    // The records become the panel's cells, scrolled to the top.
    void showTemplates(std::vector<std::shared_ptr<DigitalTemplateThumb>> records);
    // The number-of-images choice made with its items "All", "1" to "10".
    QComboBox *makeImagesCombo(QWidget *parent);
    // The groups of the group list, in order; the designer's library groups here.
    virtual std::vector<TemplateGroup *> templateGroups() const;
    virtual void showPopupMenu(const QPoint &at);
    TemplateDesigner &designer() const { return m_designer; }
    QScrollArea *scrollArea() const { return m_scroll; }

    QComboBox *m_groups = nullptr;    // child
    QComboBox *m_images = nullptr;    // child; null in a browser without it
    QComboBox *m_ratios = nullptr;    // child; null in a browser without it

private:
    void pressed(int index, QMouseEvent *event);
    void released(int index, QMouseEvent *event);
    void paintCell(QPainter &g, int index, const QRect &cell);
    void requestPictures(int first, int last);
    void takePictures();

    TemplateDesigner &m_designer;
    QScrollArea *m_scroll = nullptr;  // child
    ThumbFlowPanel *m_panel = nullptr; // child of the scroll area
    std::vector<std::shared_ptr<DigitalTemplateThumb>> m_shown;
    std::shared_ptr<DigitalTemplateThumb> m_selected;
    std::unique_ptr<ThumbnailLoader> m_loader;
    QHash<QString, quint64> m_versions; // thumb.jpg path -> the loader's version for it
    ThumbnailCache m_pictures; // by the loader's version; bounded
};

} // namespace orvella

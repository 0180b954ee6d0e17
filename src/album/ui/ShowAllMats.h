#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QCloseEvent;
class QComboBox;
class QPushButton;
class QScrollArea;
class QTabWidget;

namespace orvella {

class AlbumCompany;
class AlbumMain;
class AlbumMatPage;
class AlbumMatSelect;
class BuildAlbum;

// "Select Mat": the catalogue's mats of the album's size and the photographer's favourites, from
// which a side takes another mat. One browser per open album, re-pointed at the side that asks;
// it goes with the album's strip view. Its dialog is hidden, never closed, by "Cancel", Escape,
// the close box and applying a mat. GUI thread.
class ShowAllMats : public QDialog
{
    Q_OBJECT

public:
    class MatDisplay;

    // The number that stands for every number of openings.
    static constexpr int ALL_NUMBERS = 6969;
    static constexpr int TILE_SIZE = 75;
    // The width of both panels.
    static constexpr int PANEL_WIDTH = 400;

    // Shows the album's browser (not modal) for the side, making it on first use.
    static void showFor(AlbumMain &builder, AlbumMatPage &side);
    // The open album's browser, or null before the first request and after the album closed.
    static ShowAllMats *getBrowser();

    // Opens the browser for the side of the strip: the number of images placed on it (0 for
    // every number) and its current layout id.
    ShowAllMats(
        AlbumMain &builder, BuildAlbum &strip, AlbumMatPage &side, int numImages, const QString &layoutId);
    ~ShowAllMats() override;

    // Points the browser at another side and shows it again.
    void addMats(int numImages, const QString &layoutId, AlbumMatPage &side);
    // Fills both panels with the mats of that number of openings, ALL_NUMBERS for all.
    void addMats(int number);
    // A choice in the number selector.
    void swapMats(const QString &selectorText);
    void showSelectedMat(AlbumMatSelect &tile);
    // "Select": the selected tile's mat, else a warning.
    void selectMat();
    // Applies the mat to the side and hides the dialog.
    void matDbClick(const QString &layoutId);
    void cancelSelection();
    void addToFavs();
    void removeFromFavs();

    const AlbumCompany &getAlbumCompany() const;
    MatDisplay &getMatDisplay() const { return *m_display; }
    int getShownNumber() const { return m_shownNumber; }
    QComboBox *getNumberSelector() const { return m_selector; }
    QTabWidget *getTabPane() const { return m_tabs; }
    QPushButton *getFavoritesButton() const { return m_favoritesButton; }
    // The panel's preferred size for that many single-page and panorama tiles of the album.
    QSize panelSize(int singlePageTiles, int panoramaTiles) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void buildDialog();
    void setupMatPane();
    void addTabPaneListener();
    // The window that owns the dialog: the full-screen designer while the builder is in it.
    QWidget *owner() const;
    void registerEscape();
    void placeOverMainWindow();
    // "All number of images" or "Current number of images" as the side's number says.
    void selectCurrentNumberItem();
    void warn(const QString &message, const QString &title) const;
    // The strip's view went: the browser lets go of the album and goes too.
    void albumClosed();

    AlbumMain &m_builder;
    BuildAlbum *m_strip;                // not owned; null once the album closed
    std::weak_ptr<AlbumMatPage> m_side; // the strip's side; expired once it left the strip
    QString m_albumSizeId;
    QString m_currentLayoutId;
    int m_sideNumber = ALL_NUMBERS;
    int m_shownNumber = ALL_NUMBERS;
    QString m_selectedLayoutId;               // the tile last clicked; null for none
    AlbumMatSelect *m_selectedTile = nullptr; // while it is in a panel
    bool m_favoritesTab = false;
    bool m_selectorGuard = false;

    std::unique_ptr<MatDisplay> m_display;
    QTabWidget *m_tabs = nullptr; // owned by the dialog, as the widgets below
    QScrollArea *m_allMatsPane = nullptr;
    QScrollArea *m_favoritesPane = nullptr;
    QComboBox *m_selector = nullptr;
    QPushButton *m_favoritesButton = nullptr;
};

} // namespace orvella

/*
 * Installs itself as the album's window interface for as long as it lives, so album code under
 * test reaches it instead of real windows. Most requests append a line of text to one shared list,
 * in the order they arrive, and those that need a reply return a public field the test sets
 * beforehand. Opening an order also changes the application's current project, so that state has
 * to exist first.
 */
#pragma once

#include "album/AlbumPlacing.h"
#include "album/AlbumViews.h"
#include "base/AppState.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "order/Order.h"
#include "project/ImageProject.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace orvella::test {

// Stands in for the album builder window while an album document is tested: records what the
// album asks of the windows. An order-size question is recorded and answered by the test's
// answerOrderSize (none leaves it unanswered, as a prompt that was dismissed).
class RecordingAlbumViews : public AlbumViews
{
public:
    RecordingAlbumViews() { AlbumViews::install(this); }
    // Leaves no views installed rather than putting back earlier ones, so two of these must not
    // overlap: the first to go would uninstall the other.
    ~RecordingAlbumViews() override { AlbumViews::install(nullptr); }
    // A copy's destructor would uninstall the original as well.
    RecordingAlbumViews(const RecordingAlbumViews &) = delete;
    RecordingAlbumViews &operator=(const RecordingAlbumViews &) = delete;

    QWidget *getDialogParent() override { return nullptr; }
    void closeAlbumFile() override { calls << QStringLiteral("closeAlbumFile"); }
    void repaintLightTable() override { calls << QStringLiteral("repaintLightTable"); }
    void updateImageEditorCropSets(const std::shared_ptr<ImageData> &image,
                                   const std::shared_ptr<CropSet> &crop) override
    {
        calls << QStringLiteral("editor ") + image->getID()
                     + (crop ? QStringLiteral(" with mask") : QString());
    }
    void openOrder(Order &order) override
    {
        calls << QStringLiteral("openOrder %1").arg(order.getOrderNumber());
        // More than a record: the order becomes the project's current one, as code that runs after
        // the call may expect. AppState must hold a project by then.
        AppState::getProject()->setCurrentOrder(&order);
    }
    void askOrderSize(const OrderSizeQuestion &question) override
    {
        calls << QStringLiteral("askOrderSize ") + question.action + QLatin1Char(' ') + question.albumSize;
        // Runs inside the call, after the question is recorded, so requests the answer sets off
        // come later in the list. The check matters because calling an empty std::function throws.
        if (answerOrderSize)
            answerOrderSize(question);
    }
    bool removeFromOpenAlbum(const std::shared_ptr<ImageData> &image) override
    {
        calls << QStringLiteral("removeFromOpenAlbum ") + image->getID();
        return removeAnswer;
    }

    void showSelectMat(AlbumMatPage &) override { calls << QStringLiteral("showSelectMat"); }
    void showSetDefaultMats(BuildAlbum &) override { calls << QStringLiteral("showSetDefaultMats"); }
    std::optional<int> askMovePage(int pageCount) override
    {
        calls << QStringLiteral("askMovePage %1").arg(pageCount);
        return movePageAnswer;
    }
    bool isInFullScreenAlbumDesigner() const override { return inDesigner; }
    void showMatFullScreen(AlbumMat &side, bool bothSides) override
    {
        calls << QStringLiteral("showMatFullScreen %1").arg(bothSides);
        // Kept beside the text because the text tells only the flag, not which side was meant. The
        // pointers are not owned and may be followed only while the sides live.
        shownFullScreen.emplace_back(&side, bothSides);
    }
    void showMatFullScreenNonDesigner(AlbumMat &, bool bothSides) override
    {
        calls << QStringLiteral("showMatFullScreenNonDesigner %1").arg(bothSides);
    }
    void showEditImage(AlbumMatPage &,
                       const std::shared_ptr<CropSet> &,
                       const std::shared_ptr<ImageData> &) override
    {
        calls << QStringLiteral("showEditImage");
    }
    void repaintFullScreenAlbumDesigner() override
    {
        calls << QStringLiteral("repaintFullScreenAlbumDesigner");
    }
    const AlbumMat *getFullScreenSide() const override { return fullScreenSide; }

    QStringList calls;
    // Empty by default, so askMovePage gives no page number until a test sets one.
    std::optional<int> movePageAnswer;
    std::function<void(const OrderSizeQuestion &)> answerOrderSize;
    bool removeAnswer = true;
    bool inDesigner = false;
    const AlbumMat *fullScreenSide = nullptr;
    // Each side showMatFullScreen was asked for, with its both-sides flag.
    std::vector<std::pair<const AlbumMat *, bool>> shownFullScreen;
};

} // namespace orvella::test

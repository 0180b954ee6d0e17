/*
 * Opens a prepared test project in the main window. The preference and the window come first, then
 * the project is made, prepared and opened on a worker; the call returns once the editor's list is
 * as long as the project's.
 */
#include "editor/ImageEditorFixture.h"

#include "base/settings/ImagePreferences.h"

namespace orvella::test {

void ImageEditorFixture::openEditorProject(const QStringList &names,
                                           const std::function<void(EditorTestProject &)> &prepare,
                                           std::shared_ptr<OrvelLab> lab)
{
    ImagePreferences::setShowAllImagesInEditOrder(true);
    start();
    kit = std::make_unique<EditorTestProject>(names, QSize(1100, 733), std::move(lab));
    // A fatal assertion leaves only this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(kit->project);
    if (prepare)
        prepare(*kit);
    ASSERT_TRUE(openOnWorker(kit->project).isNull());
    ASSERT_TRUE(waitUntil([this] {
        return editor()->getImageList().size() == kit->project->getList().size();
    })) << "the light table hands the editor its list";
}

} // namespace orvella::test

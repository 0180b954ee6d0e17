#pragma once

#include <QString>

#include <memory>

namespace orvella {

class ImageProject;
class Order;
class OrvelLab;

// What the shell does with the open project and lab whether or not its window is open: the calls
// a view, a dialog or a worker makes to open and close projects, change the lab or end the
// program. The shell installs its implementation at its start and the test kit at its own.
//
// The calls may be made from the threads the shell's own calls allow (opening, closing and
// exiting from any thread; the rest on the GUI thread).
class ProjectSession
{
public:
    // The shell's side of the calls.
    class Calls
    {
    public:
        virtual QString openInWindow(std::shared_ptr<ImageProject> project) = 0;
        virtual bool closeInWindow() = 0;
        virtual std::shared_ptr<ImageProject> openProjectOwner() = 0;
        virtual void makeLabCurrent(std::shared_ptr<OrvelLab> lab) = 0;
        virtual bool showsCompositeDesigner() = 0;
        virtual void endProgram() = 0;
        virtual void editOrderInWindow(Order &order) = 0;

    protected:
        ~Calls() = default;
    };

    ProjectSession() = delete;

    // Installs the shell's calls; not owned, they outlive every call.
    static void install(Calls *calls);

    // Opens the project in the main window: null, or the holder of its lock when another has it.
    static QString open(std::shared_ptr<ImageProject> project);
    // Closes the open project; false when a module kept it open.
    static bool close();
    // The open project's owner, or none.
    static std::shared_ptr<ImageProject> owner();
    static void useLab(std::shared_ptr<OrvelLab> lab);
    static bool showsCompositeDesigner();
    static void exitProgram();
    // The Edit/Order panel works on the order from now on.
    static void editOrder(Order &order);
};

} // namespace orvella

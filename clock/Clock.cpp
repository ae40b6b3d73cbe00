// Program entry: creates the four windows in order and runs the message loop.

#include "Application.h"
#include "uAbout.h"
#include "uClock.h"
#include "uMount.h"
#include "uSkyMap.h"

int main(int argc, char** argv) {
    toolkit::QtApplication qtApp(argc, argv);
    toolkit::Application& app = toolkit::Application::instance();
    app.createForm(frmClock);
    app.createForm(frmAbout);
    app.createForm(frmMount);
    app.createForm(frmSkyMap);
    const int result = app.run();
    app.destroyForms();
    return result;
}

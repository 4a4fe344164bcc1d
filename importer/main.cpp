#include "MessageBox.h"
#include "uDM.h"
#include "uMain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The window first, then the data module, whose rows the window's grids show.
    auto window = std::make_unique<importer::TMain_Frm>();
    auto dataModule = std::make_unique<importer::TDM>();
    window->BindDataModule(dataModule.get());
    window->show();
    const int result = app.exec();
    dataModule.reset();
    window.reset();
    return result;
}

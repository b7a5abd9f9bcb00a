/*
 * Applies the menu style, item widths and icons to the main window's menus and to the database
 * page's popups. It reaches into both objects' members, so both must be built first.
 */
#include "ui/mainwindow/MainMenuLook.h"

#include "ui/mainwindow/MainMenu.h"
#include "ui/mainwindow/MenuStyle.h"
#include "ui/pages/DatabasePage.h"
#include "ui/widgets/Pictures.h"

#include <QAction>
#include <QMenu>

#include <utility>

namespace MainMenuLook {

void apply(TMainMenu &m, TDatabasePage &db)
{
    using Pictures::TMenuImage;
    // The same styling goes to all seven menus, the three in the menu bar and the four popups.
    for (QMenu *menu : {m.mnuFiles, m.mnuTools, m.mnuHelp, m.popTab, m.popExportChart, db.popSessions, db.popExport})
        MenuStyle::apply(menu);
    MenuStyle::setItemWidth(db.popExport, 120);
    MenuStyle::setItemWidth(m.popExportChart, 200);
    // This width is set on a single action, not on a whole menu.
    MenuStyle::setItemWidth(m.popTabClose, 75);
    db.popSessionDelete->setProperty(MenuStyle::kPlainWidthProperty, true);

    // Each row pairs an item with its picture, and the three PDF exports share one picture. An
    // item missing from this table gets no icon.
    const std::pair<QAction *, TMenuImage> images[] = {
        {m.mnuInstrumentSelect, TMenuImage::Instruments},
        {m.mnuDBSelect, TMenuImage::Databases},
        {m.mnuExit, TMenuImage::Exit},
        {m.mnuOptions, TMenuImage::Options},
        {m.mnuTCControl, TMenuImage::TimecodeControl},
        {m.mnuLicense, TMenuImage::Licenses},
        {m.mnuAbout, TMenuImage::About},
        {db.popSessionRefresh, TMenuImage::Refresh},
        {db.popSessionFilter, TMenuImage::Filter},
        {db.popSessionInfoEdit, TMenuImage::EditInfo},
        {db.popSessionDelete, TMenuImage::Delete},
        {db.popExportPDF, TMenuImage::ExportPDF},
        {db.popExportCSV, TMenuImage::ExportCSV},
        {m.popExportToPDF, TMenuImage::ExportPDF},
        {m.popExportToPDFFullPage, TMenuImage::ExportPDF},
        {m.popCopyChartClipBrd, TMenuImage::Clipboard},
        {m.popTabClose, TMenuImage::CloseTab},
    };
    // Each picture is looked up through its index in the menu images.
    for (const auto &[action, image] : images)
        action->setIcon(Pictures::menuIcon(Pictures::menuImageIndex(image)));
}

} // namespace MainMenuLook

// File names for the Excel host: the path forms Windows and Excel take, the name a save is
// written under before it replaces the file asked for, and the workbooks whose full name is
// no file at all.
#ifndef CORVATEL_HOST_EXCEL_COM_PATHS_H_
#define CORVATEL_HOST_EXCEL_COM_PATHS_H_

#include <string>
#include <string_view>

namespace corvatel::host {

// The path with every '/' turned into '\': the program joins folders with either, Excel's
// file methods want the Windows form.
std::string WindowsPath(std::string_view path);

// Where a save is written before it is moved onto `final_path`: in the same folder, so the
// move is a rename within one volume that either happens whole or not at all, its name marked
// with `tag` (the process id) and keeping the extension, so that a copy left behind by a crash
// still opens as what it is: "C:\out\A.xlsm", 42 -> "C:\out\A.saving-42.xlsm".
std::string TemporarySibling(std::string_view final_path, unsigned long tag);

// True for "http://..." and "https://..." in any case: the FullName Excel reports for a
// workbook opened from SharePoint or OneDrive on the web, which has no data folder.
bool IsWebAddress(std::string_view full_name);

}  // namespace corvatel::host

#endif  // CORVATEL_HOST_EXCEL_COM_PATHS_H_

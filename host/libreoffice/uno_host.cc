/*
 * Drives a running LibreOffice over a UNO pipe as the program's spreadsheet host. Attach resolves
 * the pipe into the office's context and desktop; GetWorkbook finds an open document by file name
 * and wraps it in a UnoWorkbook, which hands out UnoSheet objects that move whole blocks of cells
 * in single remote calls. Workbook wrappers are cached in the host and sheet wrappers in their
 * workbook, so references handed out last only as long as those caches keep them. Remote calls
 * mostly run inside Guard with a phrase naming the action, and failures are reported as HostError.
 */
#include "host/libreoffice/uno_host.h"

#include "host/libreoffice/office_errors.h"
#include "host/libreoffice/office_installation.h"

#include <cmath>
#include <filesystem>
#include <csignal>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/FillDirection.hpp>
#include <com/sun/star/sheet/XCalculatable.hpp>
#include <com/sun/star/sheet/XCellSeries.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <osl/file.hxx>
#include <rtl/bootstrap.hxx>

#include "host/libreoffice/uno_model.h"
#include "io/replace_file.h"

namespace corvatel::host {
namespace {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

// The local URE needs the office's type registries; without them the office API types are
// unknown and the first remote call crashes. Pointing URE_BOOTSTRAP at the fundamentalrc of
// the installation the program uses (TheOffice) avoids any environment variable.
// A bridge to an office that has ended writes into a closed pipe; the process must get an
// error for that (turned into HostError), not die of SIGPIPE.
// The bootstrap also names the office's default profile folder ($SYSUSERCONFIG/libreoffice/4),
// which this process never opens; to name it, LibreOffice would create ~/.config. It is given
// the same folder, named and not created, so a run leaves nothing in the user's home.
Reference<css::uno::XComponentContext> LocalContext() {
  // Built on the first call and shared by the whole process. The signal setting and the bootstrap
  // variables must come before the context is created, since creating it is what reads them.
  static Reference<css::uno::XComponentContext> context = [] {
    std::signal(SIGPIPE, SIG_IGN);
    rtl::Bootstrap::set("URE_BOOTSTRAP",
                        Uno("vnd.sun.star.pathname:" +
                            (TheOffice().program / "fundamentalrc").string()));
    // An XDG_CONFIG_HOME that is set but empty counts as unset, so HOME with ".config" is used
    // then. With neither variable usable, SYSUSERCONFIG is left alone.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (config && *config)
      rtl::Bootstrap::set("SYSUSERCONFIG", Uno(FileUrlOf(config)));
    else if (home && *home)
      rtl::Bootstrap::set("SYSUSERCONFIG", Uno(FileUrlOf(std::filesystem::path(home) / ".config")));
    return cppu::defaultBootstrap_InitialComponentContext();
  }();
  return context;
}

// For the pipe "corvatel_model" the URL is
// "uno:pipe,name=corvatel_model;urp;StarOffice.ComponentContext". It makes one attempt and lets
// UNO exceptions through, because Accepts and Attach treat a missing listener and other failures
// in their own ways. UNO_QUERY_THROW makes a null answer an exception too.
Reference<css::uno::XComponentContext> Resolve(const std::string& pipe_name) {
  Reference<css::bridge::XUnoUrlResolver> resolver =
      css::bridge::UnoUrlResolver::create(LocalContext());
  OUString url = "uno:pipe,name=" + Uno(pipe_name) + ";urp;StarOffice.ComponentContext";
  return Reference<css::uno::XComponentContext>(resolver->resolve(url), UNO_QUERY_THROW);
}

// Converts one value for setDataArray. `where` serves only the error text. DoWrite and DoFill
// convert all their values before the remote call, so a refused number leaves every cell of the
// range as it was.
Any ToAny(const cells::Value& value, const std::string& where) {
  if (value.is_number()) {
    if (!std::isfinite(value.number()))
      throw HostError("cannot write a value that is not a finite number into " + where);
    return Any(value.number());
  }
  if (value.is_text()) return Any(Uno(value.text()));
  return Any(OUString());  // a void Any would write #N/A
}

// "/tmp/run a/m.xlsm" gives "m.xlsm"; a path without a slash is returned whole, and one ending in
// a slash gives an empty name.
std::string FileName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Returns an empty string instead of throwing when the URL has no system path, so that GetWorkbook
// can pass over such a document while searching.
std::string SystemPath(const OUString& url) {
  OUString path;
  if (osl::FileBase::getSystemPathFromFileURL(url, path) != osl::FileBase::E_None) return {};
  return Utf8(path);
}

// The path is made absolute against the current folder and tidied as text only: with /tmp as the
// current folder, "a/../b.xlsm" becomes "/tmp/b.xlsm". Symbolic links are not resolved.
OUString FileUrl(const std::filesystem::path& path) {
  OUString url;
  std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
  if (osl::FileBase::getFileURLFromSystemPath(Uno(absolute), url) != osl::FileBase::E_None)
    throw HostError("cannot form a file URL for " + absolute);
  return url;
}

}  // namespace

// Declared in the header, so it has to stand outside the unnamed namespace, which is closed before
// it and opened again after it.
std::string FileUrlOf(const std::filesystem::path& path) { return Utf8(FileUrl(path)); }

namespace {

// Builds the named arguments that UNO load and store calls take. The names must be plain ASCII, as
// createFromAscii requires.
Sequence<css::beans::PropertyValue> Properties(
    std::initializer_list<std::pair<const char*, Any>> items) {
  Sequence<css::beans::PropertyValue> props(static_cast<sal_Int32>(items.size()));
  sal_Int32 i = 0;
  for (const auto& [name, value] : items) {
    props.getArray()[i].Name = OUString::createFromAscii(name);
    props.getArray()[i].Value = value;
    ++i;
  }
  return props;
}

// One sheet of an open document. It holds a remote reference, not a copy of the cells, so each
// read and write goes to the office. The name is kept for error texts.
class UnoSheet : public Sheet {
 public:
  UnoSheet(std::string name, Reference<css::sheet::XSpreadsheet> sheet)
      : name_(std::move(name)), sheet_(std::move(sheet)) {}
  const std::string& name() const override { return name_; }

 protected:
  // Fetches the range in one call, then converts it row by row. An empty cell arrives as an empty
  // text and is left as the default, empty Value. Only error cells cost a further remote call
  // each.
  Block DoRead(const cells::RangeAddress& range) override {
    return Guard("reading " + Where(range), [&] {
      Reference<css::table::XCellRange> cells = Cells(range);
      Sequence<Sequence<Any>> data =
          Reference<css::sheet::XCellRangeData>(cells, UNO_QUERY_THROW)->getDataArray();
      Block block(data.getLength());
      for (sal_Int32 r = 0; r < data.getLength(); ++r) {
        const Sequence<Any>& row = data[r];
        block[r].resize(row.getLength());
        for (sal_Int32 c = 0; c < row.getLength(); ++c) {
          const Any& any = row[c];
          // The extraction operator returns false and leaves its target alone when the Any holds
          // another type, so the chain tries number, then text, and what remains is taken as an
          // error.
          double number;
          OUString text;
          if (any >>= number) {
            block[r][c] = number;
          } else if (any >>= text) {
            if (!text.isEmpty()) block[r][c] = Utf8(text);
          } else {  // an error cell comes back void; its code tells which error
            // The position counts from the top left of the range, not of the sheet: reading B2:C4,
            // c = 1 and r = 2 mean cell C4.
            block[r][c] = OfficeErrorText(cells->getCellByPosition(c, r)->getError());
          }
        }
      }
      return block;
    });
  }

  // `block` must have at least the rows and columns of `range`, since it is indexed here without a
  // check. The nested sequences get exactly the shape of the range, which setDataArray demands.
  // Texts go in as texts, so "=1+1" does not become a formula.
  void DoWrite(const cells::RangeAddress& range, const Block& block) override {
    std::string where = Where(range);
    Sequence<Sequence<Any>> data(range.rows());
    for (int r = 0; r < range.rows(); ++r) {
      Sequence<Any> row(range.columns());
      for (int c = 0; c < range.columns(); ++c) row.getArray()[c] = ToAny(block[r][c], where);
      data.getArray()[r] = row;
    }
    Guard("writing " + where, [&] {
      Reference<css::sheet::XCellRangeData>(Cells(range), UNO_QUERY_THROW)->setDataArray(data);
    });
  }

  // Converts the value once and builds one row, which is then assigned to every row. Sequences
  // share their storage until changed, so a tall range does not need a separate copy of the row
  // for each line.
  void DoFill(const cells::RangeAddress& range, const cells::Value& value) override {
    std::string where = Where(range);
    Sequence<Any> row(range.columns());
    Any any = ToAny(value, where);
    for (int c = 0; c < range.columns(); ++c) row.getArray()[c] = any;
    Sequence<Sequence<Any>> data(range.rows());
    for (int r = 0; r < range.rows(); ++r) data.getArray()[r] = row;
    Guard("writing " + where, [&] {
      Reference<css::sheet::XCellRangeData>(Cells(range), UNO_QUERY_THROW)->setDataArray(data);
    });
  }

 private:
  std::string Where(const cells::RangeAddress& range) const { return name_ + "!" + range.ToA1(); }
  // RangeAddress counts rows and columns from 1 and UNO from 0, both with inclusive ends, and UNO
  // takes the column before the row: B2:C4 becomes (1, 1, 2, 3).
  Reference<css::table::XCellRange> Cells(const cells::RangeAddress& range) {
    return sheet_->getCellRangeByPosition(range.first_column - 1, range.first_row - 1,
                                          range.last_column - 1, range.last_row - 1);
  }

  std::string name_;
  Reference<css::sheet::XSpreadsheet> sheet_;

  // Lets SetFormula use the private Cells().
  friend class corvatel::host::LibreOfficeHost;
};

// One open document with the sheets asked for so far. `label` is what error texts call it and
// stays the same when a copy is saved under another name.
class UnoWorkbook : public Workbook {
 public:
  UnoWorkbook(std::string label, Reference<css::frame::XModel> model)
      : label_(std::move(label)), model_(std::move(model)) {}

  const Reference<css::frame::XModel>& model() const { return model_; }

  // Returns the same Sheet object for a name until Close(). Each is held by pointer, so adding
  // further sheets does not move those already handed out.
  Sheet& GetSheet(const std::string& name) override {
    auto it = sheets_.find(name);
    if (it != sheets_.end()) return *it->second;
    Reference<css::sheet::XSpreadsheet> sheet = Guard("finding sheet \"" + name + "\"", [&] {
      Reference<css::container::XNameAccess> names(
          Reference<css::sheet::XSpreadsheetDocument>(model_, UNO_QUERY_THROW)->getSheets(),
          UNO_QUERY_THROW);
      // Asking first lets a missing sheet come back as a null reference, reported below with the
      // names of workbook and sheet, instead of as a UNO exception.
      if (!names->hasByName(Uno(name))) return Reference<css::sheet::XSpreadsheet>();
      return Reference<css::sheet::XSpreadsheet>(names->getByName(Uno(name)), UNO_QUERY_THROW);
    });
    if (!sheet.is())
      throw HostError("the model workbook " + label_ + " has no sheet \"" + name + "\"");
    // The slot is made only once the sheet is known to exist. An empty slot left by a failed
    // lookup would be found, and dereferenced, by the next call for that name.
    auto& slot = sheets_[name];
    slot = std::make_unique<UnoSheet>(name, sheet);
    return *slot;
  }

  void RefreshAll() override {
    // A hard recalculation: every formula is computed again, not only those LibreOffice
    // believes dirty, so cached values saved with the file can never survive a refresh.
    Guard("recalculating " + label_, [&] {
      Reference<css::sheet::XCalculatable>(model_, UNO_QUERY_THROW)->calculateAll();
    });
  }

  void Calculate() override {
    // Only the formulas LibreOffice marked dirty since the last calculation, which with
    // automatic calculation off are those depending on the cells written since.
    Guard("recalculating " + label_, [&] {
      Reference<css::sheet::XCalculatable>(model_, UNO_QUERY_THROW)->calculate();
    });
  }

  // Remembers the setting found before switching it off, for RestoreCalculation() to put back. The
  // two go in pairs: a second hold before the restore would find the setting off and remember that
  // instead.
  void HoldCalculation() override {
    Guard("turning automatic calculation off in " + label_, [&] {
      Reference<css::sheet::XCalculatable> calculatable(model_, UNO_QUERY_THROW);
      automatic_found_ = calculatable->isAutomaticCalculationEnabled();
      calculatable->enableAutomaticCalculation(false);
    });
  }

  void RestoreCalculation() override {
    Guard("restoring automatic calculation in " + label_, [&] {
      Reference<css::sheet::XCalculatable>(model_, UNO_QUERY_THROW)
          ->enableAutomaticCalculation(automatic_found_);
    });
  }

  std::string FullName() override {
    return Guard("reading the path of " + label_, [&] { return SystemPath(model_->getURL()); });
  }

  // The copy is stored under a temporary name beside its final one and renamed into place
  // whole, so a reader never finds half a workbook under the final name and an earlier file
  // of that name is replaced only by a complete copy. A missing folder is made.
  void SaveAs(const std::string& path) override {
    // Held by pointer so that it can be built inside the first try block and still be alive for
    // the store and the commit. If the store throws, it is destroyed without Commit() having run.
    std::unique_ptr<FileReplacement> file;
    try {
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      file = std::make_unique<FileReplacement>(path, "the model copy");
    } catch (const std::exception& e) {
      throw HostError("saving " + label_ + " as " + path + ": " + e.what());
    }
    Guard("saving " + label_ + " as " + path, [&] {
      // storeToURL keeps the document bound to its own file, which stays as last saved.
      Reference<css::frame::XStorable>(model_, UNO_QUERY_THROW)
          ->storeToURL(FileUrl(file->temporary().string()),
                       Properties({{"FilterName", Any(OUString("Calc MS Excel 2007 VBA XML"))},
                                   {"Overwrite", Any(true)}}));
    });
    // Reached only when the store has succeeded. Failures of the file system, here and while
    // preparing the file, are given the same wording as those of the office.
    try {
      file->Commit();
    } catch (const std::exception& e) {
      throw HostError("saving " + label_ + " as " + path + ": " + e.what());
    }
  }

  // Closes the document in the office, without saving, and then drops the sheets, so Sheet
  // references from GetSheet() are invalid afterwards. If closing throws, the sheets are kept.
  void Close() override {
    Guard("closing " + label_, [&] {
      Reference<css::util::XCloseable>(model_, UNO_QUERY_THROW)->close(true);
    });
    sheets_.clear();
  }

 private:
  std::string label_;
  Reference<css::frame::XModel> model_;
  std::map<std::string, std::unique_ptr<UnoSheet>> sheets_;
  // The true it starts with means that a restore without an earlier hold switches automatic
  // calculation on.
  bool automatic_found_ = true;
};

}  // namespace

// With a1 = B1, formula "=A1*2" and extra_rows = 2, B1 is written and the column B1:B3 is then
// filled from it, giving "=A2*2" in B2 and "=A3*2" in B3.
void LibreOfficeHost::SetFormula(Workbook& workbook, const std::string& sheet,
                                 const std::string& a1, const std::string& formula,
                                 int extra_rows) {
  auto* uno_sheet = dynamic_cast<UnoSheet*>(&workbook.GetSheet(sheet));
  if (!uno_sheet) throw HostError("SetFormula needs a workbook of the LibreOffice host");
  cells::RangeAddress cell = cells::RangeAddress::Parse(a1);
  Guard("writing a formula into " + sheet + "!" + a1, [&] {
    uno_sheet->Cells(cell)->getCellByPosition(0, 0)->setFormula(Uno(formula));
    if (extra_rows > 0) {
      cells::RangeAddress column = cells::RangeAddress::FromCorners(cell.first_row, cell.first_column,
                                                      cell.first_row + extra_rows,
                                                      cell.first_column);
      // The last argument is the number of source cells at the top of the column. With 1, only the
      // cell just written is the pattern for those below.
      Reference<css::sheet::XCellSeries>(uno_sheet->Cells(column), UNO_QUERY_THROW)
          ->fillAuto(css::sheet::FillDirection_TO_BOTTOM, 1);
    }
  });
}

// Gives other UNO code the document behind a Workbook. One of another host is refused with an
// error rather than cast blindly.
Reference<css::frame::XModel> UnoModelOf(Workbook& workbook) {
  auto* uno = dynamic_cast<UnoWorkbook*>(&workbook);
  if (uno == nullptr) throw HostError("the workbook is not one of the LibreOffice host's");
  return uno->model();
}

// The connection and the wrappers found through it. Members are destroyed in reverse order, so the
// workbook references go before the desktop and the context they came through.
struct LibreOfficeHost::Impl {
  std::string pipe_name;
  Reference<css::uno::XComponentContext> context;
  Reference<css::frame::XDesktop2> desktop;
  std::map<std::string, std::unique_ptr<UnoWorkbook>> workbooks;

  // Opens `url` in a new hidden frame. LibreOffice may report a failed load as a null reference
  // rather than an exception, so both callers check for it.
  Reference<css::lang::XComponent> Load(const OUString& url) {
    return Reference<css::frame::XComponentLoader>(desktop, UNO_QUERY_THROW)
        ->loadComponentFromURL(url, "_blank", 0, Properties({{"Hidden", Any(true)}}));
  }
};

LibreOfficeHost::LibreOfficeHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
LibreOfficeHost::~LibreOfficeHost() = default;

// Connects and drops the connection again. Every UNO failure counts as not accepting, not only a
// missing listener.
bool LibreOfficeHost::Accepts(const std::string& pipe_name) {
  try {
    Resolve(pipe_name);
    return true;
  } catch (const css::connection::NoConnectException&) {
    return false;
  } catch (const css::uno::Exception&) {
    return false;
  }
}

// Only a missing listener is worth waiting for; other UNO failures end the attempt at once. With a
// wait of 250 ms and quick refusals, it tries at about 0, 100, 200 and 300 ms and then gives up.
// With the default wait of zero there is one attempt.
std::unique_ptr<LibreOfficeHost> LibreOfficeHost::Attach(const std::string& pipe_name,
                                                         std::chrono::milliseconds wait) {
  auto impl = std::make_unique<Impl>();
  impl->pipe_name = pipe_name;
  auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    try {
      impl->context = Resolve(pipe_name);
      // The clock is not consulted after a success, so an attempt that starts before the deadline
      // and succeeds after it still counts.
      break;
    } catch (const css::connection::NoConnectException&) {
      if (std::chrono::steady_clock::now() >= deadline)
        throw HostError("no LibreOffice accepts connections on the pipe \"" + pipe_name +
                        "\"; start the model through corvatel-run");
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } catch (const css::uno::Exception& e) {
      throw HostError("cannot attach to LibreOffice on the pipe \"" + pipe_name +
                      "\": " + Utf8(e.Message));
    }
  }
  impl->desktop = Guard("attaching to LibreOffice", [&] {
    return Reference<css::frame::XDesktop2>(css::frame::Desktop::create(impl->context));
  });
  // The constructor is private, so make_unique cannot call it.
  return std::unique_ptr<LibreOfficeHost>(new LibreOfficeHost(std::move(impl)));
}

Workbook& LibreOfficeHost::GetWorkbook(const std::string& file_name) {
  // Every open document is looked at, every time: an office can hold two documents of one
  // file name (Excel cannot), and a run that took one of them for its model could write into
  // another run's.
  std::vector<std::pair<Reference<css::frame::XModel>, std::string>> found =
      Guard("looking for the open workbook " + file_name, [&] {
        std::vector<std::pair<Reference<css::frame::XModel>, std::string>> matches;
        Reference<css::container::XEnumeration> documents =
            impl_->desktop->getComponents()->createEnumeration();
        while (documents->hasMoreElements()) {
          // A plain query gives a null reference for a component that is not a document, and the
          // next line skips it. UNO_QUERY_THROW would make one such window fail the whole search.
          Reference<css::frame::XModel> model(documents->nextElement(), UNO_QUERY);
          if (!model.is()) continue;
          std::string path = SystemPath(model->getURL());
          if (FileName(path) == file_name) matches.emplace_back(model, path);
        }
        return matches;
      });
  if (found.empty())
    throw HostError("the workbook " + file_name + " is not open in LibreOffice (pipe \"" +
                    impl_->pipe_name + "\")");
  if (found.size() > 1) {
    std::string paths;
    // Two paths are joined as "a and b", three as "a, b and c".
    for (size_t i = 0; i < found.size(); ++i)
      paths += (i == 0 ? "" : i + 1 == found.size() ? " and " : ", ") + found[i].second;
    throw HostError("LibreOffice (pipe \"" + impl_->pipe_name + "\") holds " +
                    std::to_string(found.size()) + " open workbooks named " + file_name + ": " +
                    paths + "; the program cannot tell which is its model. Close all but one, or "
                    "run each model with corvatel-run, which gives every run an office of its own");
  }
  // A known wrapper is kept while the office still shows the same document, so its sheets and
  // earlier references stay valid. If the file was closed and opened again, the model differs and
  // a new wrapper replaces the old one, which ends references to it.
  auto& slot = impl_->workbooks[file_name];
  if (!slot || slot->model() != found.front().first)
    slot = std::make_unique<UnoWorkbook>(file_name, found.front().first);
  return *slot;
}

std::string LibreOfficeHost::Describe() {
  // The office's own product name and version, as its About box shows them.
  try {
    // The provider is taken from the attached office's context, not the local one, so the answer
    // describes the office that holds the model.
    Reference<css::lang::XMultiServiceFactory> provider =
        css::configuration::theDefaultProvider::get(impl_->context);
    css::beans::NamedValue path(OUString("nodepath"), Any(OUString("/org.openoffice.Setup/Product")));
    Sequence<Any> arguments(1);
    arguments.getArray()[0] = Any(path);
    Reference<css::container::XNameAccess> product(
        provider->createInstanceWithArguments("com.sun.star.configuration.ConfigurationAccess",
                                              arguments),
        UNO_QUERY_THROW);
    OUString name, version;
    // A value that is not text would leave its string empty, while a missing name throws and ends
    // in the HostError below.
    product->getByName("ooName") >>= name;
    product->getByName("ooSetupVersionAboutBox") >>= version;
    return Utf8(name) + " " + Utf8(version);
  } catch (const css::uno::Exception& e) {
    throw HostError("cannot ask LibreOffice for its version: " + Utf8(e.Message));
  }
}

// Invalidates every Workbook reference from GetWorkbook() before asking the office to end, even if
// the office then refuses.
void LibreOfficeHost::Quit() {
  impl_->workbooks.clear();
  bool ended = true;
  try {
    // terminate() returns false when something in the office vetoes it. If the connection breaks
    // instead, `ended` keeps its true. DisposedException must be caught before its base class
    // Exception, or a normal ending would be reported as a failure.
    ended = impl_->desktop->terminate();
  } catch (const css::lang::DisposedException&) {
    // The office went away while ending: that is what was asked for.
  } catch (const css::uno::Exception& e) {
    throw HostError("LibreOffice failed to quit: " + Utf8(e.Message));
  }
  if (!ended) throw HostError("LibreOffice refused to quit");
}

// Goes through GetWorkbook() instead of wrapping the loaded document directly, so the result is
// cached and a second document of the same name is refused. In that case the new document has
// already been loaded and stays open.
Workbook& LibreOfficeHost::OpenHidden(const std::filesystem::path& file) {
  std::string name = file.filename().string();
  Reference<css::lang::XComponent> document =
      Guard("opening " + file.string(), [&] { return impl_->Load(FileUrl(file)); });
  if (!document.is())
    throw HostError("LibreOffice could not open " + file.string() +
                    "; if no other office has it open, delete the stale lock file .~lock." +
                    name + "# beside it");
  return GetWorkbook(name);
}

// The workbook belongs to the caller and is not entered in the host's cache, so
// CloseAllDocuments() closes its document but leaves this wrapper with the caller.
std::unique_ptr<Workbook> LibreOfficeHost::NewWorkbook(
    const std::vector<std::string>& sheet_names) {
  return Guard("creating a new spreadsheet", [&] {
    Reference<css::frame::XModel> model(impl_->Load("private:factory/scalc"), UNO_QUERY_THROW);
    Reference<css::sheet::XSpreadsheets> sheets =
        Reference<css::sheet::XSpreadsheetDocument>(model, UNO_QUERY_THROW)->getSheets();
    // A new spreadsheet already has a sheet, so the first name renames that one and the others are
    // inserted at their index: {"HourlyProfile", "Inputs"} puts them at 0 and 1. With no names,
    // the sheets stay as LibreOffice made them.
    Sequence<OUString> existing = sheets->getElementNames();
    for (size_t i = 0; i < sheet_names.size(); ++i) {
      if (i == 0)
        Reference<css::container::XNamed>(sheets->getByName(existing[0]), UNO_QUERY_THROW)
            ->setName(Uno(sheet_names[0]));
      else
        sheets->insertNewByName(Uno(sheet_names[i]), static_cast<sal_Int16>(i));
    }
    return std::unique_ptr<Workbook>(std::make_unique<UnoWorkbook>("(new workbook)", model));
  });
}

// Drops the cached wrappers first, so references from GetWorkbook() end here. Documents made by
// NewWorkbook() are closed as well.
void LibreOfficeHost::CloseAllDocuments() {
  impl_->workbooks.clear();
  Guard("closing the open documents", [&] {
    Reference<css::container::XEnumeration> documents =
        impl_->desktop->getComponents()->createEnumeration();
    // The documents are collected before the first is closed, because closing changes the
    // collection being enumerated.
    std::vector<Reference<css::util::XCloseable>> open;
    while (documents->hasMoreElements()) {
      Reference<css::util::XCloseable> closeable(documents->nextElement(), UNO_QUERY);
      if (closeable.is()) open.push_back(closeable);
    }
    for (auto& document : open) document->close(true);
  });
}

}  // namespace corvatel::host

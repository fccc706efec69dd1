#include "app/win32/result_list.h"

#include <cstring>
#include <utility>

#include "app/win32/texts.h"
#include "core/text/sjis.h"
#include "frontend/found_by_text.h"
#include "frontend/ui_arithmetic.h"
#include "platform/collation.h"
#include "platform/thread_executor.h"

namespace zek::win32 {
namespace {

void InsertColumn(HWND list, int index, const char* header, int width) {
  LVCOLUMNA column{};
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
  column.fmt = LVCFMT_LEFT;
  column.cx = width;
  column.pszText = const_cast<char*>(header);
  column.iSubItem = index;
  SendMessageA(list, LVM_INSERTCOLUMNA, index, reinterpret_cast<LPARAM>(&column));
}

// What the control leaves of a column's width for its text: the margins
// either side of a cell's text.
constexpr std::int32_t kCellPadding = 14;

void SetRowCount(HWND list, std::size_t rows) {
  // Rows below the shown page need no repaint, and the view stays where the
  // user scrolled it.
  SendMessageA(list, LVM_SETITEMCOUNT, rows, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}

}  // namespace

ResultList::ResultList() {
  // Each sorter thread makes its own collator: the interface promises no
  // more than one thread to a collator.
  store_.SortInBackground(
      NewResultCollator,
      [this] {
        // Posted, never sent: the UI thread may be waiting for this very
        // thread (the store's end joins its sorter threads).
        if (HWND window = sorted_window_.load(std::memory_order_acquire)) {
          PostMessageA(window, sorted_message_, 0, 0);
        }
      },
      ResultSorter::DefaultThreads(ProcessExecutor().Processors()));
}

ResultList::~ResultList() = default;

void ResultList::Attach(HWND list, UINT sorted_message) {
  list_ = list;
  sorted_message_ = sorted_message;
  sorted_window_.store(GetParent(list_), std::memory_order_release);
  RECT client{};
  GetClientRect(list_, &client);
  const std::int32_t w = client.right - client.left;
  template_width_ = w;
  InsertColumn(list_, ResultStore::kWordColumn, texts::kWordColumn, WordColumnWidth(w));
  InsertColumn(list_, ResultStore::kFileColumn, texts::kFileColumn, FileColumnWidth(w));
  // Hovering a row asks for its tip (LVN_GETINFOTIP): how it was found.
  SendMessageA(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_INFOTIP, LVS_EX_INFOTIP);
}

void ResultList::FitColumns() {
  RECT client{};
  GetClientRect(list_, &client);
  // The client width without a vertical scroll bar, so that the columns do
  // not change as one comes and goes.
  std::int32_t w = client.right - client.left;
  if ((GetWindowLongA(list_, GWL_STYLE) & WS_VSCROLL) != 0) w += GetSystemMetrics(SM_CXVSCROLL);
  wide_ = w > template_width_;
  const ListColumns columns = ListColumnWidths(w, template_width_, GetSystemMetrics(SM_CXVSCROLL));
  SendMessageA(list_, LVM_SETCOLUMNWIDTH, ResultStore::kWordColumn, MAKELPARAM(columns.word, 0));
  SendMessageA(list_, LVM_SETCOLUMNWIDTH, ResultStore::kFileColumn, MAKELPARAM(columns.file, 0));
  InvalidateRect(list_, nullptr, TRUE);
}

std::string ResultList::PathForColumn(std::string_view path) const {
  const auto width = static_cast<std::int32_t>(
      SendMessageA(list_, LVM_GETCOLUMNWIDTH, ResultStore::kFileColumn, 0));
  std::vector<std::size_t> starts;  // where each character of the path begins
  for (std::size_t i = 0; i < path.size();) {
    starts.push_back(i);
    i += IsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size() ? 2 : 1;
  }
  HDC dc = GetDC(list_);
  auto font = reinterpret_cast<HFONT>(SendMessageA(list_, WM_GETFONT, 0, 0));
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  auto extent = [dc](std::string_view text) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    return static_cast<std::int32_t>(size.cx);
  };
  const std::size_t cut =
      PathCutStart(starts.size(), width - kCellPadding, extent(texts::kEllipsis),
                   [&](std::size_t i) { return extent(path.substr(starts[i])); });
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(list_, dc);
  if (cut == 0) return std::string(path);
  std::string shown = texts::kEllipsis;
  if (cut < starts.size()) shown += path.substr(starts[cut]);
  return shown;
}

void ResultList::Detach() { sorted_window_.store(nullptr, std::memory_order_release); }

void ResultList::ResetForSearch() {
  store_.ResetForSearch();
  SendMessageA(list_, LVM_DELETEALLITEMS, 0, 0);
  SetRowCount(list_, 0);
}

void ResultList::AddRows(std::vector<std::vector<FoundRow>>&& batches, const DicTable& table) {
  const std::size_t before = store_.size();
  store_.Append(std::move(batches), table);
  if (store_.size() != before) SetRowCount(list_, store_.size());
}

void ResultList::FillDisplayInfo(NMLVDISPINFOA& info) const {
  LVITEMA& item = info.item;
  if ((item.mask & LVIF_TEXT) == 0 || item.pszText == nullptr || item.cchTextMax <= 0) return;
  if (item.iItem < 0 || static_cast<std::size_t>(item.iItem) >= store_.size()) {
    item.pszText[0] = '\0';
    return;
  }
  const auto row = static_cast<std::size_t>(item.iItem);
  // The list keeps its texts whole; only the control's buffer cuts them.
  std::string_view text =
      item.iSubItem == ResultStore::kWordColumn ? store_.Row(row).headword : store_.Path(row);
  std::string cut_path;
  if (wide_ && item.iSubItem == ResultStore::kFileColumn) {
    cut_path = PathForColumn(text);
    text = cut_path;
  }
  text = CutAtCharacter(text, static_cast<std::size_t>(item.cchTextMax) - 1);
  std::memcpy(item.pszText, text.data(), text.size());
  item.pszText[text.size()] = '\0';
}

void ResultList::FillInfoTip(NMLVGETINFOTIPA& tip, const SearchJob& job) const {
  if (tip.pszText == nullptr || tip.cchTextMax <= 0 || tip.iItem < 0 ||
      static_cast<std::size_t>(tip.iItem) >= store_.size()) {
    return;
  }
  const std::string why = FoundByText(job, store_.Found(static_cast<std::size_t>(tip.iItem)));
  if (why.empty()) return;
  const auto room = static_cast<std::size_t>(tip.cchTextMax) - 1;
  std::string text(tip.pszText, strnlen(tip.pszText, room));
  if (!text.empty()) text += "\r\n";
  text += why;
  const std::string_view cut = CutAtCharacter(text, room);
  std::memcpy(tip.pszText, cut.data(), cut.size());
  tip.pszText[cut.size()] = '\0';
}

void ResultList::HeaderClicked(int column) {
  if (column != ResultStore::kWordColumn && column != ResultStore::kFileColumn) return;
  store_.RequestSort(column);
}

void ResultList::TakeFinishedSorts() {
  // A post may come after a new search has dropped its sort.
  if (!store_.SortFinished()) return;
  // The selection as it is now, not at the click: the user may have moved
  // it while the sort ran.
  std::vector<int> selected = SelectedRows();
  const int focused = static_cast<int>(SendMessageA(list_, LVM_GETNEXTITEM, -1, LVNI_FOCUSED));

  std::vector<std::uint32_t> new_place =
      store_.TakeFinishedSorts().value_or(std::vector<std::uint32_t>());

  // The control keeps the selection by place: move it with the rows, as a
  // list that sorts its own rows does. Row by row: clearing every row's
  // state at once (item -1) walks all of them under Wine, half a second
  // for a million rows that may have none selected.
  auto set_state = [this](std::size_t row, UINT mask, UINT state) {
    LVITEMA item{};
    item.stateMask = mask;
    item.state = state;
    SendMessageA(list_, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
  };
  auto moved = [&new_place](int place) {
    return place >= 0 && static_cast<std::size_t>(place) < new_place.size();
  };
  // Every row selected stays so, whatever the order.
  const bool all_selected = selected.size() == store_.size();
  if (!all_selected) {
    for (int place : selected) set_state(static_cast<std::size_t>(place), LVIS_SELECTED, 0);
  }
  if (focused >= 0) set_state(static_cast<std::size_t>(focused), LVIS_FOCUSED, 0);
  if (!all_selected) {
    for (int place : selected) {
      if (!moved(place)) continue;
      set_state(new_place[static_cast<std::size_t>(place)], LVIS_SELECTED, LVIS_SELECTED);
    }
  }
  if (moved(focused)) {
    set_state(new_place[static_cast<std::size_t>(focused)], LVIS_FOCUSED, LVIS_FOCUSED);
  }
  InvalidateRect(list_, nullptr, TRUE);
}

std::vector<int> ResultList::SelectedRows() const {
  std::vector<int> rows;
  int row = -1;
  while ((row = static_cast<int>(SendMessageA(list_, LVM_GETNEXTITEM, row, LVNI_SELECTED))) >= 0) {
    rows.push_back(row);
  }
  return rows;
}

int ResultList::FirstSelectedRow() const {
  return static_cast<int>(SendMessageA(list_, LVM_GETNEXTITEM, -1, LVNI_SELECTED));
}

std::string ResultList::Title(int row) const {
  return std::string(store_.ListText(static_cast<std::size_t>(row), ResultStore::kWordColumn));
}

EntryLocator ResultList::Locator(int row) const {
  return store_.Row(static_cast<std::size_t>(row)).locator;
}

}  // namespace zek::win32

// Not a test: pictures of the windows for the README and for looking at.
//   zek_win32_screenshots FOLDER TERM OUT_PREFIX
// Searches the dictionary folder FOLDER for TERM, opens the first
// row in a viewer, and saves the screen around the main window and the
// viewer as OUT_PREFIX-search.bmp, then the settings dialog as
// OUT_PREFIX-settings.bmp, then the main window with the preview on as
// OUT_PREFIX-preview.bmp. take-screenshots.sh runs it and makes PNGs.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/win32/resource_ids.h"
#include "core/text/sjis.h"
#include "platform/default_file_system.h"
#include "tests/win32/program_driver.h"

using namespace zek::win32::testing;

namespace {

bool SaveScreen(RECT area, const std::string& path) {
  const int w = area.right - area.left;
  const int h = area.bottom - area.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;  // bottom-up, as a BMP file keeps it
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, screen, area.left, area.top, SRCCOPY);
  GdiFlush();
  const DWORD stride = ((static_cast<DWORD>(w) * 3 + 3) / 4) * 4;
  const DWORD image_bytes = stride * static_cast<DWORD>(h);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info.bmiHeader;
  file.bfSize = file.bfOffBits + image_bytes;
  bool ok = false;
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    ok = std::fwrite(&file, sizeof file, 1, out) == 1 &&
         std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 &&
         std::fwrite(bits, image_bytes, 1, out) == 1;
    std::fclose(out);
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
}

RECT Around(const std::vector<HWND>& windows) {
  RECT all{};
  bool first = true;
  for (HWND w : windows) {
    RECT r{};
    GetWindowRect(w, &r);
    if (first) {
      all = r;
      first = false;
    } else {
      UnionRect(&all, &all, &r);
    }
  }
  InflateRect(&all, 8, 8);
  all.left = std::max(all.left, 0L);
  all.top = std::max(all.top, 0L);
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: zek_win32_screenshots FOLDER TERM OUT_PREFIX\n");
    return 2;
  }
  zek::Settings settings;
  zek::CopyBounded(settings.DicDir, sizeof settings.DicDir, argv[1]);
  settings.Lnk = 1;
  ProgramDriver program(zek::DefaultFileSystem(), settings);
  if (program.main() == nullptr) return 1;
  SetWindowPos(program.main(), nullptr, 8, 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // The arguments come in the system code page, 932 here.
  if (!program.Search(argv[2]) || program.RowCount() == 0) {
    std::fprintf(stderr, "no rows for the term\n");
    return 1;
  }
  program.SelectRows({0});
  SendMessageA(program.main(), WM_COMMAND, IDM_OPEN, 0);
  std::vector<HWND> viewers = program.Viewers();
  if (viewers.empty()) return 1;
  // The viewer below the main window, so both show whole.
  RECT main_rect{};
  GetWindowRect(program.main(), &main_rect);
  SetWindowPos(viewers.front(), nullptr, main_rect.left + 40, main_rect.bottom + 8, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER);
  program.SelectRows({0, 1});
  program.RunOnUi([&] {
    SetFocus(program.item(IDC_RESULT_LIST));
    UpdateWindow(program.main());
    UpdateWindow(viewers.front());
  });
  Sleep(500);
  bool ok =
      SaveScreen(Around({program.main(), viewers.front()}), std::string(argv[3]) + "-search.bmp");

  SendMessageA(program.main(), WM_SYSCOMMAND, IDM_CLOSE_ALL, 0);
  PostMessageA(program.main(), WM_COMMAND, IDC_CONFIG_BUTTON, 0);
  HWND dialog = WaitForWindow(program.ui_thread_id(), "#32770",
                              Sjis("ツヌギ単語検索ユーティリティの設定").c_str());
  if (dialog == nullptr) return 1;
  Sleep(500);
  ok = SaveScreen(Around({program.main(), dialog}), std::string(argv[3]) + "-settings.bmp") && ok;
  SendMessageA(dialog, WM_COMMAND, IDC_CFG_CANCEL, 0);
  WaitUntil([&] { return !IsWindow(dialog); });

  // The preview on, the first row's entry beside the list.
  SendMessageA(program.main(), WM_SYSCOMMAND, IDM_PREVIEW, 0);
  HWND list = program.item(IDC_RESULT_LIST);
  program.RunOnUi([&] { SetFocus(list); });
  SendMessageA(list, WM_KEYDOWN, VK_HOME, 0);
  SendMessageA(list, WM_KEYUP, VK_HOME, 0);
  program.RunOnUi([&] { UpdateWindow(program.main()); });
  Sleep(500);
  ok = SaveScreen(Around({program.main()}), std::string(argv[3]) + "-preview.bmp") && ok;
  SendMessageA(program.main(), WM_SYSCOMMAND, IDM_PREVIEW, 0);
  return ok ? 0 : 1;
}

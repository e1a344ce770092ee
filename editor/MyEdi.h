// The editor widget of one document: the toolkit's text editor plus the document's
// flags, style buffer, bookmarks, path and base name.
#pragma once
#include <FL/Fl_Text_Editor.H>

#include <vector>

#include "core/bookmark_logic.h"
#include "core/textfile.h"

// Masks of the flags word.
enum {
  EF_KIND = 3,        // file kind: 0 unknown, 1 assembler, 2 C, 3 header
  EF_HIGHLIGHT = 4,   // the document is syntax-highlighted
  EF_CREATED = 8,     // set by the constructor
  EF_MODIFIED = 16,   // changed since loaded or last saved
};

enum { KIND_NONE = 0, KIND_ASM = 1, KIND_C = 2, KIND_HEADER = 3 };

class MyEdi : public Fl_Text_Editor {
  int iEFlags;
  int changed;
  int iZeile;
  int iSpalte;
  Fl_Text_Buffer* stilbuf;

 public:
  struct sLZ {
    int iPos;     // byte position of the marked character
    char cStyle;  // style byte that was there when the bookmark was set
  };
  std::vector<sLZ> vLZArr;
  // Places the last tool run's messages point at in this text: the start of the line,
  // moved with every change like a bookmark, and the place's number in that run.
  struct sMsg {
    int iPos;
    int iId;
    bool bWarning = false;
  };
  std::vector<sMsg> vMsgArr;
  int iMsgRun = 0;  // the run the places belong to
  char FPath[256];
  char FName[256];  // any file name that fits FPath, never cut
  int iPos;
  int loading;

  // Document state beyond the flags word.
  bool bUnnamed = false;       // made by New: Save asks for a name first
  bool bStyleUpdate = false;   // style_update is registered on the text buffer
  int iEncoding = 0;           // encoding the file came in (see editor/textfile.h)
  FileStamp Stamp;             // the file on disk when last read or written here
  int iLineCount = -1;         // lines of the text, kept by linenumbers_modify_cb; -1: not yet
  unsigned iTextChanges = 0;   // changes of the text so far, counted by longline_cb
  // Restyling still to do, kept by the style upkeep: every letter before iStyleFrom is
  // what a fresh styling gives, and a pass from the line start iStyleFrom must run
  // through iStyleThrough before it may stop. -1: nothing pending.
  int iStyleFrom = -1;
  int iStyleThrough = -1;
  // The job doing it (a timeout, then an idle job), removed with the editor.
  void (*pStyleIdle)(void*) = nullptr;

  MyEdi(int X, int Y, int W, int H, const char* l);
  ~MyEdi() override;
  // A key that changes the text within its lines repaints only the lines that the
  // display and the style upkeep marked, not the whole editor (HandleKey).
  int handle(int event) override;
  // The toolkit's drawing, then the marks of message places and of the debugger.
  void draw() override;

  void SetFlag(int iFlag, int iWert);
  int GetFlag(int iFlag) const;
  void SetZeile(int iZ) { iZeile = iZ; }
  void SetSpalte(int iZ) { iSpalte = iZ; }
  int GetZeile() const { return iZeile; }
  int GetSpalte() const { return iSpalte; }
  void SetStilbuf(Fl_Text_Buffer* sPtr) { stilbuf = sPtr; }
  Fl_Text_Buffer* GetStilbuf() const { return stilbuf; }
  int Klammerpaar();

  // Reports the cursor's line and column through StatusHook.
  void UpdateStatus();

  // Where every editor reports its cursor's line (from 1) and column (from 0), and a
  // change of its text (its modified flag may have changed). Set by the layer that owns
  // the window; null hooks are skipped.
  static void (*StatusHook)(MyEdi* e, int line, int col);
  static void (*ModifiedHook)(MyEdi* e);
  // Called before drawing while restyling is pending inside the view (the display's line
  // table is current then): restyles the lines in view. Set by the style upkeep.
  static void (*PendingStyleHook)(MyEdi* e);
  // Buffer position of the last character in view.
  int LastShownChar() const { return mLastChar; }
  // Called by the window just before it draws (see HandleKey); a window that does so
  // sets CallsBeforeFlush, without which every key repaints the whole editor.
  void BeforeFlush();
  static bool CallsBeforeFlush;
  // Line (counted from 1) of the byte position `pos`. Counts from the display's top
  // line, so the cost follows the distance from the view, not the document's size.
  int LineOf(int pos) const;

  // A line longer than LONG_LINE bytes makes the display wrap the document's lines
  // after WRAP_COLUMNS columns from then on: the toolkit draws and measures a line in
  // pieces of one style each, and on X11 one piece must stay within 16-bit pixel
  // coordinates and within the server's request size.
  static constexpr int LONG_LINE = 2000;
  static constexpr int WRAP_COLUMNS = 2000;
  bool Wrapped() const { return bWrapped; }
  // Switches wrapping on when a line touching [from, to] is longer than LONG_LINE.
  void WrapIfLong(int from, int to);

  // Debugger marks, drawn over the text: byte positions of the lines with a breakpoint
  // and of the line the program counter stands on (-1: none). They move with the text
  // like bookmarks (debugmarks_cb); a position counts for the line that holds it.
  std::vector<int> vBreak;
  int iPcPos = -1;
  // Scrolls the line holding `pos` into view, a few lines from the top when it was not
  // whole in view; the cursor stays where it is.
  void ShowPos(int pos);
  // The line holding `pos` is drawn whole inside the text area.
  bool LineInView(int pos) const;

 private:
  int HandleKey(int event);
  // The first and last visible row that the display repaints for its damage range
  // [start, end); false when none is visible.
  bool RangeRows(int start, int end, int& first, int& last) const;
  // A marker in the line-number margin of every line that holds a message place.
  void DrawMsgMarks();
  // Breakpoint dots and frames, and the frame of the program counter's line.
  void DrawDebugMarks();
  bool bWrapped = false;
  bool bLayoutPending = false;  // keys reported bands; the layout is brought up to date at the flush
};

// Modify callback of every document's text buffer, registered before the display's
// own, so that it runs after the display has taken in the change: wraps the document
// once a change makes a line too long. `v` is the document's editor.
void longline_cb(int pos, int nInserted, int nDeleted, int nRestyled, const char* deletedText,
                 void* v);

// Modify callback of every document's text buffer: modified flag and tab label colour,
// and the message places, which move like bookmarks (the bookmarks move with the style
// upkeep, style_update). `v` is the document's editor.
void changed_cb(int pos, int nInserted, int nDeleted, int nRestyled, const char* deletedText,
                void* v);

// Moves marks of `e` through a change its buffer reports to a modify callback (see
// MarkMover): marks inside a replaced stretch keep their lines where the new stretch has
// as many lines.
MarkMover MarksMover(MyEdi* e, int pos, int nInserted, int nDeleted, const char* deletedText);

// Modify callback of every document's text buffer: moves the debugger marks of the
// document `v` with the change and redraws it when it has any.
void debugmarks_cb(int pos, int nInserted, int nDeleted, int nRestyled, const char* deletedText,
                   void* v);

// The editor widget of one document: the toolkit's text editor plus the document's
// flags, style buffer, bookmarks, path and base name. Higher layers plug in through
// generic hooks: what it reports (EditorHooks), work to finish before its view is drawn
// (DeferredWork), marks on its lines (Marks) and parts it owns (EditorPart).
#pragma once
#include <FL/Fl_Text_Editor.H>

#include <memory>
#include <string>
#include <vector>

#include "core/bookmark_logic.h"
#include "core/lineindex.h"
#include "core/textfile.h"
#include "editor/editor_part.h"
#include "editor/sense.h"

// Masks of the flags word.
enum {
  EF_KIND = 3,        // file kind: 0 unknown, 1 assembler, 2 C, 3 header
  EF_HIGHLIGHT = 4,   // the document is syntax-highlighted
  EF_CREATED = 8,     // set by the constructor
  EF_MODIFIED = 16,   // changed since loaded or last saved
};

enum { KIND_NONE = 0, KIND_ASM = 1, KIND_C = 2, KIND_HEADER = 3 };

class MyEdi;

// What an editor reports to the layer that owns it.
class EditorHooks {
 public:
  virtual ~EditorHooks() = default;
  // The cursor's line (from 1) and column (from 0).
  virtual void CursorMoved(MyEdi* e, int line, int col) = 0;
  // A change of the text (the modified flag may have changed with it).
  virtual void TextChanged(MyEdi* e) = 0;
  // The right mouse button was pressed in the text (the cursor is already at the place
  // clicked, unless it was inside the selection). True when a menu of the owner's was
  // shown; else the toolkit shows its own.
  virtual bool ContextMenu(MyEdi* e) { return false; }
  // What the selection's lines cost to run ("12 Byte, 18 Zyklen = 19,5 µs"); empty when
  // there is nothing to sum.
  virtual void SelectionCost(MyEdi* e, const std::string& text) {}
  // The chip and the switches the editor's helpers go by.
  virtual const EditorSense& Sense() const = 0;
};

// Work that lags behind the text and must be done for the lines in view before they are
// drawn (the style upkeep's pending restyling). The editor owns it.
class DeferredWork {
 public:
  virtual ~DeferredWork() = default;
  // The first buffer position still to be done; -1 when nothing is pending.
  virtual int From() const = 0;
  // Does what is pending up to the last character in view.
  virtual void DoForView(MyEdi* e) = 0;
};

// Layers of marks a higher layer keeps on lines of the document, each drawn its own way
// over the text (the tool's message places, the debugger's breakpoints and program
// counter). A mark's position moves with the text like a bookmark; it counts for the
// line that holds it.
enum MarkLayer {
  MARKS_MARGIN,  // a bar in the line-number margin
  MARKS_DOT,     // a dot in the line-number margin and a frame round the line
  MARKS_FRAME,   // a frame twice as thick round the line
  MARK_LAYERS
};

struct LineMark {
  int pos;         // byte position
  int id;          // the keeper's own number for it
  Fl_Color color;  // how it is drawn
};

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
  char FPath[256];
  char FName[256];  // any file name that fits FPath, never cut
  int iPos;
  int loading;

  // Document state beyond the flags word.
  bool bUnnamed = false;       // made by New: Save asks for a name first
  int iEncoding = 0;           // encoding the file came in (see core/textfile.h)
  FileStamp Stamp;             // the file on disk when last read or written here
  int iLineCount = -1;         // lines of the text, kept by linenumbers_modify_cb; -1: not yet
  unsigned iTextChanges = 0;   // changes of the text so far, counted by longline_cb

  MyEdi(int X, int Y, int W, int H, const char* l);
  ~MyEdi() override;
  // A key that changes the text within its lines repaints only the lines that the
  // display and the style upkeep marked, not the whole editor (HandleKey).
  int handle(int event) override;
  // The deferred work for the view, the toolkit's drawing, then the marks.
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

  // Reports the cursor's line and column to the hooks.
  void UpdateStatus();

  // Where the editor reports to; null: nowhere.
  void SetHooks(EditorHooks* hooks) { hooks_ = hooks; }
  EditorHooks* Hooks() const { return hooks_; }
  // The hooks' sense of the chip and the switches; without hooks the 8052's with the
  // switches as a fresh program has them.
  const EditorSense& Sense() const;

  // Parts added by a layer above, in the order they see the events; the editor owns them.
  void AddPart(std::unique_ptr<EditorPart> part);
  template <class T>
  T* FindPart() const {
    for (const std::unique_ptr<EditorPart>& p : parts_)
      if (T* t = dynamic_cast<T*>(p.get())) return t;
    return nullptr;
  }

  // The margin left of the text: the line numbers (`w` pixels, 0 when hidden) and right
  // of them what the parts take (EditorPart::MarginWidth).
  void SetNumberWidth(int w);
  int NumberWidth() const { return number_width_; }
  // Fits the margin to the numbers and the parts, after a part's width changed.
  void FitMargin();
  // A part changed what it shows in its margin for a line of a change: the margin row is
  // repainted with the key that made the change, or the editor at once outside a key.
  void MarginChanged();
  // The work done before drawing; the editor owns it.
  void SetDeferred(std::unique_ptr<DeferredWork> work) { deferred_ = std::move(work); }
  DeferredWork* Deferred() const { return deferred_.get(); }
  // Buffer position of the last character in view.
  int LastShownChar() const;
  // Called by the window just before it draws (see HandleKey). Only where the window
  // does so (SetFlushedByWindow) do keys report less than the whole editor.
  void BeforeFlush();
  void SetFlushedByWindow(bool on) { flushed_by_window_ = on; }
  // Line (counted from 1) of the byte position `pos`, from the line index without
  // counting; before the index is attached (or should it lag behind the buffer), counted
  // from the display's top line.
  int LineOf(int pos) const;
  // Where line `line` (from 1) starts; lines past the end mean the last one, lines
  // before the first the first.
  int LineStartOf(int line) const;
  // Builds the index of the buffer's lines and keeps it from every change from now on
  // (lineindex_cb). Registered after the buffer's other modify callbacks, it runs before
  // them, so that they find it up to date.
  void AttachLineIndex();
  // Builds the index now (a document being made, before its text can change); the
  // callback follows with AttachLineIndex.
  void BuildLineIndex();
  bool HasLineIndex() const { return line_index_on_; }
  // Lines of the text from the index; -1 when there is none that is current.
  int IndexedLines() const;

  // A line longer than LONG_LINE bytes makes the display wrap the document's lines
  // after WRAP_COLUMNS columns from then on: the toolkit draws and measures a line in
  // pieces of one style each, and on X11 one piece must stay within 16-bit pixel
  // coordinates and within the server's request size.
  static constexpr int LONG_LINE = 2000;
  static constexpr int WRAP_COLUMNS = 2000;
  bool Wrapped() const { return bWrapped; }
  // Switches wrapping on when a line touching [from, to] is longer than LONG_LINE.
  void WrapIfLong(int from, int to);

  // The marks of one layer; the keeper redraws the editor after changing them.
  std::vector<LineMark>& Marks(MarkLayer layer) { return marks_[layer]; }
  const std::vector<LineMark>& Marks(MarkLayer layer) const { return marks_[layer]; }
  // Moves the marks through a change of the text (see marks_cb).
  void MoveMarks(int pos, int nInserted, int nDeleted, const char* deletedText);
  // Scrolls the cursor into view as show_insert_position() does (its line at the top
  // when it lies above the view, on the last whole row when below), finding the lines
  // through the line index instead of having the display count them.
  void ShowCursor();
  // Ctrl+End: the cursor to the end of the text, shown through ShowCursor.
  static int kf_ctrl_end(int key, Fl_Text_Editor* e);
  // Scrolls the line holding `pos` into view, a few lines from the top when it was not
  // whole in view; the cursor stays where it is.
  void ShowPos(int pos);
  // The line holding `pos` is drawn whole inside the text area.
  bool LineInView(int pos) const;

 private:
  int HandleKey(int event);
  // Each part's reaction to a change of the text (see parts_cb).
  friend void parts_cb(int, int, int, int, const char*, void*);
  // The first and last visible row that the display repaints for its damage range
  // [start, end); false when none is visible.
  bool RangeRows(int start, int end, int& first, int& last) const;
  // The marks of every layer over the text.
  void DrawMarks();
  bool bWrapped = false;
  bool bLayoutPending = false;  // keys reported bands; the layout is brought up to date at the flush
  bool flushed_by_window_ = false;
  EditorHooks* hooks_ = nullptr;
  std::unique_ptr<DeferredWork> deferred_;
  std::vector<LineMark> marks_[MARK_LAYERS];
  LineIndex line_index_;
  bool line_index_on_ = false;
  bool line_index_built_ = false;
  // Whether the index describes the buffer as it is now.
  bool IndexCurrent() const;
  friend void lineindex_cb(int, int, int, int, const char*, void*);
  std::vector<std::unique_ptr<EditorPart>> parts_;
  int number_width_ = 0;
  std::string number_format_;  // the numbers' format while they are hidden beside a part's margin
  bool in_key_ = false;        // HandleKey runs the toolkit's key handling
  bool margin_changed_ = false;  // a part changed its margin during that key
};

// Modify callback that keeps the line index of the editor `v` (see AttachLineIndex).
void lineindex_cb(int pos, int nInserted, int nDeleted, int nRestyled, const char* deletedText, void* v);

// Modify callback of every document's text buffer, registered before the display's
// own, so that it runs after the display has taken in the change: wraps the document
// once a change makes a line too long. `v` is the document's editor.
void longline_cb(int pos, int nInserted, int nDeleted, int nRestyled, const char* deletedText,
                 void* v);

// Modify callback of every document's text buffer, registered before the display's own
// like longline_cb: tells the parts of the editor `v` about the change.
void parts_cb(int pos, int nInserted, int nDeleted, int nRestyled, const char* deletedText,
              void* v);

// Modify callback of every document's text buffer: the modified flag, then the hooks'
// TextChanged. `v` is the document's editor.
void changed_cb(int pos, int nInserted, int nDeleted, int nRestyled, const char* deletedText,
                void* v);

// Moves marks of `e` through a change its buffer reports to a modify callback (see
// MarkMover): marks inside a replaced stretch keep their lines where the new stretch has
// as many lines.
MarkMover MarksMover(MyEdi* e, int pos, int nInserted, int nDeleted, const char* deletedText);

// Modify callback of every document's text buffer: moves the marks of the document `v`
// with the change (the bookmarks move with the style upkeep, style_update) and redraws
// it where they may show elsewhere.
void marks_cb(int pos, int nInserted, int nDeleted, int nRestyled, const char* deletedText,
                   void* v);

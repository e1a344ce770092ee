// A part of the editor that a layer above adds to it (the bytes-and-cycles column, the
// completion list, the word tip): it sees the editor's events, follows its text and draws
// over it. The editor owns its parts and calls them only through this interface, so the
// parts may use the editor without the two calling each other in a circle.
#pragma once

class MyEdi;

class EditorPart {
 public:
  virtual ~EditorPart() = default;
  // An event before the editor handles it (after the status fields were brought up to
  // date for a release); true when the part used it up.
  virtual bool Handle(MyEdi& e, int event) { return false; }
  // The same event after the editor handled it (not called when a part used it up).
  virtual void After(MyEdi& e, int event) {}
  // A change of the text, after the display took it in; `deleted` is the text removed.
  virtual void TextChanged(MyEdi& e, int pos, int nInserted, int nDeleted, const char* deleted) {}
  // Pixels the part takes in the margin left of the text, right of the line numbers.
  virtual int MarginWidth(const MyEdi& e) const { return 0; }
  // Draws over what the toolkit drew; its margin starts at `margin_x`.
  virtual void Draw(MyEdi& e, int margin_x) {}
};

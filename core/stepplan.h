// How the debugger's step commands run in the simulator: which code addresses end the
// run and how deep the stack must be there, worked out from the lines of every source of
// the image, the code at the PC and the call chain on the stack. A C program steps by
// source lines, an assembler program by instructions.
#pragma once
#include <string>
#include <vector>

#include "core/callstack.h"
#include "core/imagelines.h"

// A run that ends at the first of `stops` reached with the stack as deep as `depth`
// allows (the user's breakpoints end it anyhow), or after one instruction (`single`).
struct RunGoal {
  enum Depth {
    Any,        // wherever SP stands
    NotDeeper,  // SP <= sp: not inside a call made from here
    Shallower,  // SP < sp: the current function has returned
  };
  bool single = false;
  std::vector<unsigned> stops;  // rising, each once
  Depth depth = Any;
  unsigned sp = 0;

  // Whether a stop at a goal address with stack pointer `now` ends the run.
  bool DeepEnough(unsigned now) const;
};

enum class StepKind {
  Into,    // "Schritt": the next line, into a called function
  Over,    // "Prozedurschritt": the next line of this function, or back in its caller
  Out,     // "Rücksprung": back in the caller, right after the call
  ToLine,  // "Bis Cursor": to the addresses of a line
};

struct StepContext {
  const ImageLines* lines = nullptr;  // may be null or empty: steps go by instructions
  unsigned pc = 0, sp = 0;
  CodeReader code;                    // the image's code bytes (-1 where none)
  std::vector<CallFrame> chain;       // Over, Out: from the PC outwards (CallChain)
  // Over: the code range of the function the PC is in, where it is known.
  bool has_function = false;
  unsigned function_begin = 0, function_end = 0;
  std::vector<unsigned> line_addrs;   // ToLine: where the line's code begins
};

// The run for `kind`; false with a German reason when there is none.
bool PlanStep(StepKind kind, const StepContext& c, RunGoal* goal, std::string* refusal);

// The length of a call instruction at `addr` (LCALL 3, ACALL 2), 0 for anything else.
int CallLength(unsigned addr, const CodeReader& code);

// The first line from `line` on in `file` whose code the image holds (`line` itself when
// it has code); 0 when neither it nor a later line has any.
int NextLineWithCode(const ImageLines& lines, const std::string& file, int line);

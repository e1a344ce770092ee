// SDCC's debug file (<image>.cdb, written by the linker from every module compiled with
// --debug) read into a model: modules, functions with their code ranges, parameters and
// locals, variables with their types and places, structures, and the line records of C
// and assembler of all modules. A line that does not read is skipped and counted.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/memspace.h"

// One level of a type, outermost first: "int *p[3]" is Array(3), Pointer, Int.
struct CdbTypeNode {
  enum Kind { Array, Function, Pointer, Char, Int, Long, Float, Void, Bool, Bit, Sbit, Struct,
              Unknown };
  Kind kind = Unknown;
  unsigned size = 0;         // bytes of a value of this level (0: not known)
  unsigned count = 0;        // Array: number of elements
  bool generic = false;      // Pointer: a 3-byte generic pointer, its space in the tag byte
  MemSpace target = MemSpace::None;  // Pointer: where it points, for the others
  bool is_signed = false;    // Char, Int, Long
  int bit_offset = 0, bit_width = 0;  // Bit: a bit-field or __bit variable
  std::string tag;           // Struct: the structure's name
};
using CdbType = std::vector<CdbTypeNode>;

// The type one level in: the element of an array, the target of a pointer.
CdbType InnerType(const CdbType& t);
// Bytes of a value of the type (0 when not known).
unsigned TypeSize(const CdbType& t);

struct CdbMember {
  std::string name;
  unsigned offset = 0;
  CdbType type;
};
struct CdbStruct {
  std::string module;  // the module whose record defines it
  std::string tag;
  unsigned size = 0;   // the end of the last member
  std::vector<CdbMember> members;
};

struct CdbSymbol {
  enum class Scope { Global, File, Local };
  Scope scope = Scope::Global;
  std::string module;    // the module it was declared in
  std::string function;  // Local: the function it belongs to
  std::string name;
  int level = 0, block = 0;  // block nesting level and block number (0 for globals)
  CdbType type;
  MemSpace space = MemSpace::None;
  int stack_offset = 0;           // Stack, XStack: relative to the frame pointer
  std::vector<std::string> regs;  // Register: "r6", "r7", ..., lowest byte first
  bool has_address = false;       // from the linker's records (or the assembler symbols)
  unsigned address = 0;
  bool is_param = false;
};

struct CdbFunction {
  std::string name, module;
  bool file_static = false;
  bool has_range = false;
  unsigned begin = 0, end = 0;  // first and last instruction (the return) of its code
  bool reentrant = false;       // its parameters or locals live on the stack
  bool interrupt = false;
  int interrupt_number = 0, register_bank = 0;
  CdbType type;                 // Function, then the return type
  std::vector<size_t> params, locals;  // into CdbModel::symbols()
  std::string file;             // the C source its line records name

  bool Contains(unsigned addr) const { return has_range && begin <= addr && addr <= end; }
};

struct CdbCLine {
  std::string file;
  int line = 0, level = 0, block = 0;
  unsigned addr = 0;
};
struct CdbAsmLine {
  std::string module;
  int line = 0;
  unsigned addr = 0;
};

class CdbModel {
 public:
  static CdbModel Parse(const std::string& text);

  const std::vector<std::string>& modules() const { return modules_; }
  const std::vector<CdbFunction>& functions() const { return functions_; }
  const std::vector<CdbSymbol>& symbols() const { return symbols_; }
  const std::vector<CdbStruct>& structs() const { return structs_; }
  const std::vector<CdbCLine>& c_lines() const { return c_lines_; }
  const std::vector<CdbAsmLine>& asm_lines() const { return asm_lines_; }
  size_t skipped() const { return skipped_; }  // lines that did not read

  // The function whose code holds `pc`; null outside every function.
  const CdbFunction* FunctionAt(unsigned pc) const;
  // By name; with `module` set, a static function of that module comes first.
  const CdbFunction* FindFunction(const std::string& name, const std::string& module = "") const;
  // A structure by tag, the one of `module` first.
  const CdbStruct* FindStruct(const std::string& tag, const std::string& module = "") const;
  // A name as C sees it inside `fn` (null: outside every function): its locals and
  // parameters first (the one of `block` where there are several; -1: any), then the
  // statics of its module, then the globals. Functions are not variables: null for them.
  const CdbSymbol* Lookup(const std::string& name, const CdbFunction* fn, int block = -1) const;
  // The C line record at `pc` (the last one for that address), null where there is none.
  const CdbCLine* CLineAt(unsigned pc) const;

 private:
  std::vector<std::string> modules_;
  std::vector<CdbFunction> functions_;
  std::vector<CdbSymbol> symbols_;
  std::vector<CdbStruct> structs_;
  std::vector<CdbCLine> c_lines_;
  std::vector<CdbAsmLine> asm_lines_;
  size_t skipped_ = 0;
  friend class CdbReader;
};

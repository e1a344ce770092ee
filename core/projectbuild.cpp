/*
 * Turns a project and the times of its files into an ordered list of shell steps, without running
 * them or writing to disk. PlanBuild checks the settings and names, then has ModuleStates compare
 * each object with its source and with the includes found by IncludedFiles. Stale modules become
 * compile or assemble steps; a link and a pack step follow even when no module is stale. Disk
 * access goes through the two BuildFiles callbacks, so the same code plans against the real disk
 * or a replacement.
 */
#include "core/projectbuild.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>

#include "core/numparse.h"
#include "core/textfile.h"
#include "core/toolmsg.h"

namespace {

// Sources and headers larger than this are not scanned for includes.
constexpr size_t kMaxScan = 16u << 20;

// "/main.c" gives "/" and a bare "main.c" gives ".", so the result is never empty.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Without a slash, rfind gives npos, and npos + 1 wraps to 0: the whole path is the name.
std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Strictly newer, to the nanosecond: equal times leave an object up to date.
bool Newer(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

size_t SkipBlanks(const std::string& s, size_t at) {
  while (at < s.size() && (s[at] == ' ' || s[at] == '\t')) ++at;
  return at;
}

// The word at `at` in any case, followed by a blank, tab or delimiter (not a letter).
bool KeywordAt(const std::string& s, size_t at, const char* word) {
  const size_t n = strlen(word);
  if (s.size() < at + n || strncasecmp(s.c_str() + at, word, n) != 0) return false;
  // This test keeps ".incl" from matching the start of ".include". The cast matters because
  // isalnum is undefined for negative char values, which bytes outside ASCII can have.
  return at + n == s.size() || !isalnum(static_cast<unsigned char>(s[at + n]));
}

// The text between `open` at `at` and the next `close` on the line; empty when none.
std::string Delimited(const std::string& line, size_t at, char open, char close) {
  if (at >= line.size() || line[at] != open) return "";
  // The search starts after the opening character, so `open` and `close` may be the same: for
  // "led.h" in quotes at 0 the end is 6, and five characters are taken.
  const size_t end = line.find(close, at + 1);
  return end == std::string::npos ? "" : line.substr(at + 1, end - at - 1);
}

// The "O" line of an object: the options sdcc compiled it with ("-mmcs51 --model-small").
std::string ObjectOptions(const std::string& rel) {
  std::istringstream in(rel);
  std::string line;
  // Only the first eight lines are looked at. An object without the line there yields no options,
  // which makes ModuleStates rebuild a C module.
  for (int n = 0; n < 8 && std::getline(in, line); ++n)
    if (line.rfind("O ", 0) == 0) return line.substr(2);
  return "";
}

bool HasWord(const std::string& words, const std::string& w) {
  for (const std::string& x : Words(words))
    if (x == w) return true;
  return false;
}

}  // namespace

BuildFiles DiskFiles() {
  BuildFiles f;
  f.mtime = [](const std::string& path, timespec* t) {
    struct stat st;
    // A folder or device counts as missing here, so PlanBuild refuses it as a source.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    *t = st.st_mtim;
    return true;
  };
  f.read = [](const std::string& path, std::string* text) {
    TextFile file;
    if (ReadTextFile(path.c_str(), file, kMaxScan) != READ_OK) return false;
    *text = file.str();
    return true;
  };
  return f;
}

// Goes line by line and evaluates no conditions: an include inside a disabled #if block is listed
// too, which can at most cause an extra rebuild.
std::vector<std::string> QuotedIncludes(const std::string& text, SourceKind kind) {
  std::vector<std::string> names;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    size_t at = SkipBlanks(line, 0);
    std::string name;
    if (kind == SourceKind::C) {
      if (at >= line.size() || line[at] != '#') continue;
      at = SkipBlanks(line, at + 1);
      if (!KeywordAt(line, at, "include")) continue;
      // 7 is the length of "include". An include in angle brackets does not start with a quote, so
      // its name stays empty and is dropped below.
      name = Delimited(line, SkipBlanks(line, at + 7), '"', '"');
    } else if (kind == SourceKind::Asm) {
      size_t n = 0;
      if (KeywordAt(line, at, ".include"))
        n = 8;
      else if (KeywordAt(line, at, ".incl"))
        n = 5;
      else
        continue;
      // The assembler takes any character as the delimiter of the name.
      at = SkipBlanks(line, at + n);
      if (at < line.size()) name = Delimited(line, at, line[at], line[at]);
    }
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

std::vector<std::string> IncludedFiles(const std::string& source, const BuildFiles& files,
                                       int max_depth) {
  // The source's kind is used for the whole walk, since an included .h or .inc file has no source
  // kind of its own.
  const SourceKind kind = SourceKindOf(source) == SourceKind::Asm ? SourceKind::Asm : SourceKind::C;
  const std::string source_folder = FolderOf(source);
  std::vector<std::string> found;
  // The source itself counts as seen, so a header that includes it back does not add it to the
  // result.
  std::set<std::string> seen = {source};
  // Breadth first: each level is the files the level before names.
  std::vector<std::string> level = {source};
  // With a `max_depth` of 1 only the direct includes are found.
  for (int depth = 0; depth < max_depth && !level.empty(); ++depth) {
    std::vector<std::string> next;
    for (const std::string& file : level) {
      std::string text;
      // An unreadable file stays in the result if it was found, but its own includes are not
      // followed.
      if (!files.read(file, &text)) continue;
      for (const std::string& name : QuotedIncludes(text, kind)) {
        for (const std::string& folder : {FolderOf(file), source_folder}) {
          const std::string path = ResolvePath(folder, name);
          timespec t;
          if (!files.mtime(path, &t)) continue;
          if (seen.insert(path).second) {
            found.push_back(path);
            next.push_back(path);
          }
          // The first folder that has the file wins, even if the file was already seen; a file of
          // the same name beside the source is then not a dependency.
          break;
        }
      }
    }
    level = next;
  }
  return found;
}

std::string ObjectOf(const std::string& source) {
  const size_t slash = source.rfind('/');
  const size_t dot = source.rfind('.');
  // A dot before the last slash belongs to a folder: "/p.x/main" becomes "/p.x/main.rel", not
  // "/p.rel".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return source + ".rel";
  return source.substr(0, dot) + ".rel";
}

// Gives one state per entry of `p.sources`, in the same order, which PlanBuild relies on for its
// indexes. The tests run from cheap to costly and the first that hits supplies the reason.
std::vector<ModuleState> ModuleStates(const std::string& folder, const Project& p,
                                      const BuildFiles& files) {
  std::vector<ModuleState> states;
  const std::string model = std::string("--model-") + ModelName(p.target.model);
  for (const std::string& entry : p.sources) {
    ModuleState m;
    m.source = ProjectAbsolute(folder, entry);
    m.object = ObjectOf(m.source);
    m.kind = SourceKindOf(m.source);
    const std::string object_name = NameOf(m.object);
    timespec obj{}, src{};
    // A missing source is only marked stale here; PlanBuild turns it into an error.
    if (!files.mtime(m.source, &src)) {
      m.stale = true;
      m.reason = NameOf(m.source) + " fehlt";
    } else if (!files.mtime(m.object, &obj)) {
      m.stale = true;
      m.reason = object_name + " fehlt";
    } else if (Newer(src, obj)) {
      m.stale = true;
      m.reason = NameOf(m.source) + " ist neuer als " + object_name;
    } else {
      for (const std::string& inc : IncludedFiles(m.source, files)) {
        timespec t{};
        if (files.mtime(inc, &t) && Newer(t, obj)) {
          m.stale = true;
          m.reason = NameOf(inc) + " ist neuer als " + object_name;
          break;
        }
      }
    }
    // File times cannot show that the project's memory model was changed, so the object's recorded
    // options are checked. An unreadable object counts as built for another model.
    if (!m.stale && m.kind == SourceKind::C) {
      std::string rel;
      const std::string options = files.read(m.object, &rel) ? ObjectOptions(rel) : "";
      if (!HasWord(options, model)) {
        m.stale = true;
        m.reason = object_name + " ist für ein anderes Speichermodell übersetzt";
      }
    }
    states.push_back(m);
  }
  return states;
}

bool PlanBuild(const std::string& project_file, const Project& p, const BuildFiles& files,
               BuildPlan* plan, std::string* error) {
  auto fail = [&](const std::string& why) {
    *error = why;
    return false;
  };
  const std::string folder = ProjectFolder(project_file);
  const std::string name = ProjectName(project_file);
  // For a project directly in "/" the folder is dropped, giving "/blink" instead of "//blink".
  const std::string base = (folder == "/" ? "" : folder) + "/" + name;
  if (p.sources.empty()) return fail("Das Projekt --" + name + "-- hat keine Quellen");
  const std::string target = TargetProblem(p.target);
  if (!target.empty()) return fail("Zielsystem: " + target);
  // The image is named after the project; its name must suit the tools as a source's does.
  const std::string name_problem = BuildNameProblem(base + kProjectExt, name);
  if (!name_problem.empty()) return fail("Projekt --" + name + "--: " + name_problem);

  // Built in a local and copied out at the very end, so `*plan` is untouched when false is
  // returned.
  BuildPlan out;
  out.image = base + ".ihx";
  out.hex = base + ".hex";
  out.mem = base + ".mem";
  out.log = base + ".log";
  out.remove_first = {out.image, out.hex, out.mem, out.log};
  out.modules = ModuleStates(folder, p, files);

  std::vector<std::string> objects;
  bool any_c = false;
  for (const ModuleState& m : out.modules) {
    timespec t;
    if (!files.mtime(m.source, &t))
      return fail("Quelle --" + m.source + "-- gibt es nicht (oder sie ist keine Datei)");
    std::string stem = NameOf(m.source);
    stem.erase(stem.rfind('.'));
    const std::string problem = BuildNameProblem(m.source, stem);
    if (!problem.empty()) return fail("Quelle --" + m.source + "--: " + problem);
    // "led.c" and "led.asm" in one folder both give "led.rel", and the later would overwrite the
    // earlier. `objects` grows in step with `out.modules`, so the position found is also the index
    // of the other module.
    const auto clash = std::find(objects.begin(), objects.end(), m.object);
    if (clash != objects.end())
      return fail("Quellen --" + out.modules[clash - objects.begin()].source + "-- und --" +
                  m.source + "-- ergäben beide --" + m.object + "--");
    objects.push_back(m.object);
    any_c = any_c || m.kind == SourceKind::C;
  }

  for (const ModuleState& m : out.modules) {
    if (!m.stale) continue;
    BuildStep s;
    s.source = m.source;
    s.after_failure = true;
    if (m.kind == SourceKind::C) {
      // sdcc -c writes <stem>.rel, .asm, .lst, .sym and .adb into the folder given with -o.
      s.kind = BuildStep::Kind::Compile;
      s.step.line = "sdcc " + JoinWords(TargetCompileFlags(p.target)) + " --debug -c -o " +
                    ShellQuote(FolderOf(m.source) + "/") + " " + ShellQuote(m.source);
      // Cuts the four characters of ".rel": "/p/main.rel" becomes "/p/main.asm".
      out.sdcc_writes.push_back(m.object.substr(0, m.object.size() - 4) + ".asm");
    } else {
      // sdas8051 writes <stem>.rel, .lst and .sym beside the source.
      s.kind = BuildStep::Kind::Assemble;
      s.step.line = "sdas8051 -plosgff " + ShellQuote(m.source);
    }
    out.steps.push_back(s);
  }

  BuildStep link;
  link.kind = BuildStep::Kind::Link;
  if (any_c) {
    // Without -c sdcc links: the start-up code and the runtime library come in, the map,
    // the memory summary (.mem) and the debug file (.cdb) are named after the image, and
    // every module's listing is relocated into its .rst.
    link.step.line = "sdcc " + JoinWords(TargetLinkFlags(p.target)) + " --debug -o " +
                     ShellQuote(out.image);
  } else {
    // -n: no echo of the options; -u: the .rst listings; -M: the memory summary; -m: the map.
    link.step.line = "sdld -n -i -u -M -m " + JoinWords(TargetSdldFlags(p.target)) + " " +
                     ShellQuote(out.image);
  }
  // All objects are linked in project order, including those that were not rebuilt.
  for (const std::string& o : objects) link.step.line += " " + ShellQuote(o);
  out.steps.push_back(link);

  BuildStep pack;
  pack.kind = BuildStep::Kind::Pack;
  pack.step.line = "packihx " + ShellQuote(out.image);
  // packihx prints the packed image on standard output, so that goes to the .hex file and only its
  // errors go to the log.
  pack.step.out = out.hex;
  pack.step.show_out = false;
  pack.step.err = out.log;
  pack.step.err_append = true;
  out.steps.push_back(pack);

  for (BuildStep& s : out.steps) {
    // Pack keeps its own redirection; log output in the .hex file's place would lose the image.
    if (s.kind == BuildStep::Kind::Pack) continue;
    s.step.out = s.step.err = out.log;
    // Appending keeps the messages of earlier steps; the old log goes beforehand through
    // `remove_first`.
    s.step.out_append = s.step.err_append = true;
  }
  *plan = out;
  return true;
}

/*
 * Carries a project between its text form and the Project struct, and maps paths to and from the
 * form the list lines use. Loading goes from LoadProject through ParseProject, which fills a local
 * Project and hands it over only once every line and the target settings have passed. Saving goes
 * from SaveProject through ProjectProblem to ProjectText, so the checks must keep step with what
 * the parser skips, trims or refuses. Errors travel as German text, with a line number when
 * parsing. The functions share only constants.
 */
#include "core/project.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "core/numparse.h"
#include "core/textfile.h"
#include "core/toolmsg.h"

// A const at namespace scope is local to its file unless declared extern first, so the declaration
// in the header is what lets other files link to this one.
const char* const kProjectExt = ".qwp";

namespace {

// ProjectText writes this number and ParseProject refuses a higher one.
constexpr int kFormat = 1;

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t") + 1 - a);
}

// Dropping the empty fields makes "/p//lib/" give "p" and "lib", and "/" give an empty list.
std::vector<std::string> PathParts(const std::string& path) {
  std::vector<std::string> parts = SplitAt(path, '/');
  parts.erase(std::remove(parts.begin(), parts.end(), std::string()), parts.end());
  return parts;
}

// Why `entry` cannot stand on a line of its own and read back the same.
std::string EntryProblem(const std::string& entry, const char* what) {
  const std::string named = std::string(what) + " --" + entry + "--";
  // Must come first, because a later test reads entry[0].
  if (entry.empty()) return std::string(what) + " ohne Namen";
  if (entry.find_first_of("\r\n") != std::string::npos) return named + " enthält einen Zeilenumbruch";
  // ParseProject trims each line, so outer blanks would be lost on reading.
  if (Trim(entry) != entry) return named + " beginnt oder endet mit Leerraum";
  // ParseProject would skip the first as a comment and take the second for a section header.
  if (entry[0] == '#' || entry[0] == '[') return named + " beginnt mit '#' oder '['";
  if (!IsValidUtf8(entry.data(), entry.size())) return named + " ist kein UTF-8";
  return "";
}

enum class Section { None, Sources, Target, Download, Documents };

}  // namespace

SourceKind SourceKindOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: "/p/v1.2/main" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return SourceKind::NoSource;
  const char* ext = path.c_str() + dot + 1;
  if (strcasecmp(ext, "c") == 0) return SourceKind::C;
  for (const char* a : {"asm", "a51", "s"})
    if (strcasecmp(ext, a) == 0) return SourceKind::Asm;
  return SourceKind::NoSource;
}

// The lists compare element by element, so a changed order alone makes two projects unequal.
bool Project::operator==(const Project& o) const {
  return sources == o.sources && target == o.target && download == o.download &&
         documents == o.documents;
}

std::string ProjectName(const std::string& project_file) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole string.
  std::string name = project_file.substr(project_file.rfind('/') + 1);
  const size_t n = strlen(kProjectExt);
  if (name.size() >= n && strcasecmp(name.c_str() + name.size() - n, kProjectExt) == 0)
    name.resize(name.size() - n);
  return name;
}

std::string ProjectFolder(const std::string& project_file) {
  const size_t slash = project_file.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/x.qwp" the part before the slash would be empty, so the root is named outright.
  return slash == 0 ? "/" : project_file.substr(0, slash);
}

// Counts the leading parts both paths share, goes up once for each folder part left, then appends
// the rest of the path. Folder "/p/blink" and path "/p/lib/led.c" share one part, which gives
// "../lib/led.c".
std::string ProjectRelative(const std::string& folder, const std::string& path) {
  const std::vector<std::string> f = PathParts(ResolvePath("/", folder));
  const std::vector<std::string> p = PathParts(ResolvePath(folder, path));
  size_t common = 0;
  while (common < f.size() && common < p.size() && f[common] == p[common]) ++common;
  std::string out;
  // Nothing shared means an absolute result. With "/" itself as the folder, f is empty and the
  // path is written relative to it.
  if (common == 0 && !f.empty()) {
    out = "/";
  } else {
    for (size_t i = common; i < f.size(); ++i) out += "../";
  }
  for (size_t i = common; i < p.size(); ++i) {
    out += p[i];
    if (i + 1 < p.size()) out += '/';
  }
  // Empty only when path and folder are the same.
  return out.empty() ? "." : out;
}

std::string ProjectAbsolute(const std::string& folder, const std::string& entry) {
  return ResolvePath(folder, entry);
}

std::string ProjectProblem(const Project& p) {
  for (const std::string& s : p.sources) {
    std::string why = EntryProblem(s, "Quelle");
    if (!why.empty()) return why;
    if (SourceKindOf(s) == SourceKind::NoSource)
      return "Quelle --" + s + "-- ist keine C- oder Assemblerdatei (.c, .asm, .a51, .s)";
    if (std::count(p.sources.begin(), p.sources.end(), s) > 1)
      return "Quelle --" + s + "-- steht doppelt in der Liste";
  }
  for (const std::string& d : p.documents) {
    std::string why = EntryProblem(d, "Dokument");
    if (!why.empty()) return why;
  }
  if (p.download.find_first_of("\r\n") != std::string::npos)
    return "Der Download-Befehl enthält einen Zeilenumbruch";
  return TargetProblem(p.target);
}

std::string ProjectEntryProblem(const std::string& entry, const char* what) {
  return EntryProblem(entry, what);
}

std::string ProjectText(const Project& p) {
  std::ostringstream out;
  out << "# Quarzwerk-Projekt\nformat = " << kFormat << "\n\n[quellen]\n";
  for (const std::string& s : p.sources) out << s << '\n';
  out << "\n[zielsystem]\n";
  for (const auto& kv : TargetKeyValues(p.target)) out << kv.first << " = " << kv.second << '\n';
  out << "\n[download]\n";
  // The parser trims the value as well, so a command with blanks around it comes back without
  // them.
  if (!p.download.empty()) out << "befehl = " << Trim(p.download) << '\n';
  out << "\n[dokumente]\n";
  for (const std::string& d : p.documents) out << d << '\n';
  return out.str();
}

bool ParseProject(const std::string& text, Project* out, ProjectError* error) {
  // Filled in place of *out, so a failed parse leaves the caller's project untouched.
  Project p;
  Section section = Section::None;
  int target_line = 0;
  int n = 0;
  // Captures n by reference and so reports the line being read at the moment of the call. It
  // returns false so that callers can return its result directly.
  auto fail = [&](const std::string& why) {
    error->line = n;
    error->text = why;
    return false;
  };
  // Editors of some systems start a UTF-8 text with a byte-order mark.
  std::istringstream in(text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text);
  std::string raw;
  while (std::getline(in, raw)) {
    ++n;
    // getline splits at '\n' only, so a file with CRLF line ends leaves a '\r' that Trim would not
    // remove.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      static const std::pair<const char*, Section> kSections[] = {
          {"[quellen]", Section::Sources},
          {"[zielsystem]", Section::Target},
          {"[download]", Section::Download},
          {"[dokumente]", Section::Documents}};
      // Cleared first, so that None after the loop means no name matched. A section may appear
      // again, and its lines then add to the earlier ones.
      section = Section::None;
      for (const auto& s : kSections)
        if (line == s.first) section = s.second;
      if (section == Section::None) return fail("unbekannter Abschnitt " + line);
      if (section == Section::Target) target_line = n;
      continue;
    }
    // List lines are used up before the split at '=', so a path may contain that character.
    if (section == Section::Sources) {
      if (SourceKindOf(line) == SourceKind::NoSource)
        return fail("Quelle --" + line + "-- ist keine C- oder Assemblerdatei (.c, .asm, .a51, .s)");
      if (std::find(p.sources.begin(), p.sources.end(), line) != p.sources.end())
        return fail("Quelle --" + line + "-- steht doppelt in der Liste");
      p.sources.push_back(line);
      continue;
    }
    if (section == Section::Documents) {
      // A repeated document is dropped silently, while a repeated source is an error.
      if (std::find(p.documents.begin(), p.documents.end(), line) == p.documents.end())
        p.documents.push_back(line);
      continue;
    }
    // Only the first '=' splits: "befehl = x a=b" gives the value "x a=b".
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return fail("erwartet wird „Name = Wert“: " + line);
    const std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    std::string why;
    if (section == Section::None) {
      unsigned long long format = 0;
      if (key != "format") return fail("unbekannter Eintrag --" + key + "-- vor dem ersten Abschnitt");
      // 0 is refused here, while 2 passes and is then reported as newer.
      if (!ParseDecDigits(value, 1000000, &format) || format == 0)
        return fail("Format --" + value + "-- ist keine Zahl");
      if (format > static_cast<unsigned long long>(kFormat))
        return fail("Format " + value + " ist neuer als dieses Programm (kennt Format " +
                    std::to_string(kFormat) + ")");
    } else if (section == Section::Target) {
      if (!SetTargetKey(&p.target, key, value, &why)) return fail(why);
    } else if (key == "befehl") {
      p.download = value;
    } else {
      return fail("unbekannter Eintrag --" + key + "-- im Abschnitt [download]");
    }
  }
  // Checked after the last line, since the settings can only be judged together once all keys are
  // in.
  const std::string target = TargetProblem(p.target);
  if (!target.empty()) {
    // Points the message at the last [zielsystem] header. Without that section it is 0, and
    // ProjectErrorText leaves the line out.
    n = target_line;
    return fail(target);
  }
  *out = p;
  return true;
}

std::string ProjectErrorText(const std::string& project_file, const ProjectError& e) {
  std::string s = "Projektdatei --" + project_file + "--";
  if (e.line > 0) s += ", Zeile " + std::to_string(e.line);
  return s + ": " + e.text;
}

// On failure *p keeps its old content, and on success *error is not written.
bool LoadProject(const std::string& project_file, Project* p, std::string* error) {
  TextFile f;
  switch (ReadTextFile(project_file.c_str(), f, 4 << 20)) {
    case READ_OK:
      break;
    case READ_MISSING:
      *error = "Projektdatei --" + project_file + "-- gibt es nicht";
      return false;
    case READ_TOO_LARGE:
      *error = "Projektdatei --" + project_file + "-- ist zu groß für eine Projektdatei";
      return false;
    default:
      *error = "Projektdatei --" + project_file + "-- kann nicht gelesen werden";
      return false;
  }
  ProjectError e;
  if (!ParseProject(f.str(), p, &e)) {
    *error = ProjectErrorText(project_file, e);
    return false;
  }
  return true;
}

bool SaveProject(const std::string& project_file, const Project& p, std::string* error) {
  // Checked before the disk is touched, so a refused project leaves the existing file as it was.
  const std::string problem = ProjectProblem(p);
  if (!problem.empty()) {
    *error = "Projektdatei --" + project_file + "-- nicht gespeichert: " + problem;
    return false;
  }
  const std::string text = ProjectText(p);
  if (!SaveFileBytes(project_file.c_str(), text.data(), text.size(), nullptr)) {
    *error = "Projektdatei --" + project_file + "-- konnte nicht gespeichert werden!";
    return false;
  }
  return true;
}

std::vector<std::string> FolderSources(const std::string& folder) {
  std::vector<std::string> names;
  DIR* d = opendir(folder.c_str());
  // A folder that cannot be opened gives the same empty result as one without sources.
  if (!d) return names;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    // The leading dot also rules out "." and "..". Testing the name first saves a stat call for
    // files that do not qualify.
    if (name.empty() || name[0] == '.' || SourceKindOf(name) == SourceKind::NoSource) continue;
    struct stat st;
    if (stat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(name);
  }
  closedir(d);
  // sdcc writes <name>.asm beside every <name>.c it compiles: that file is the compiler's
  // output, not a module of its own (and the two would build the same <name>.rel).
  auto base = [](const std::string& n) { return n.substr(0, n.rfind('.')); };
  // Collected in a pass of its own, because readdir has no set order and may deliver led.asm
  // before led.c.
  std::vector<std::string> c_bases;
  for (const std::string& n : names)
    if (SourceKindOf(n) == SourceKind::C) c_bases.push_back(base(n));
  names.erase(std::remove_if(names.begin(), names.end(),
                             [&](const std::string& n) {
                               // This covers every assembler extension, so led.a51 beside led.c
                               // goes too. The base names must match in case: Led.c does not
                               // displace led.asm.
                               return SourceKindOf(n) == SourceKind::Asm &&
                                      std::find(c_bases.begin(), c_bases.end(), base(n)) != c_bases.end();
                             }),
              names.end());
  std::sort(names.begin(), names.end());
  return names;
}

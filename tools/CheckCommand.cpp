// quiddoc check: the faults of a document, as the reader meets them or, with
// --strict, as the well-formedness rules of XML 1.0 name them.
#include "platform/Exceptions.h"
#include "quiddoc/lint/Lint.h"
#include "tools/CheckReport.h"
#include "tools/ExitStatus.h"
#include "tools/InputLoading.h"
#include "tools/OutputTarget.h"
#include "tools/ToolCommand.h"

namespace quiddoc::tool {

namespace {

// The lowest level shown: --level=info|hint|warn|fail, warn by default.
TkxMessageLevel LevelAsked(const TArguments& args) {
    // The value is compared exactly against MessageLevelNames for every level from mlInfo to
    // mlFailure, and the index of the match becomes the level. "--level=info" gives the level
    // whose name is "info", and "--level=Warn" matches nothing and fails. When no --level is
    // given, the default is mlWarning.
    const std::optional<std::string> name = args.Value("level");
    if (!name) return mlWarning;
    for (int level = mlInfo; level <= mlFailure; ++level)
        if (*name == MessageLevelNames[level]) return static_cast<TkxMessageLevel>(level);
    throw EUsageError("--level takes info, hint, warn or fail, not '" + *name + "'");
}

// Mend is set before loading because it acts while the input is read. The lint gets the strict
// flag and the lowest level shown. The OnSourceLoaded hook lets the lint examine the same source
// stream once the load has returned.
int RunCheck(const TArguments& args, const std::string& file) {
    TToolDocument doc;
    doc.SetMendEndTags(args.Has("mend"));
    TkxLint lint(doc, {args.Has("strict"), LevelAsked(args)});
    std::vector<TkxLintFinding> findings;
    // LoadStream calls this hook only after LoadFromStream returns, so findings are filled here
    // only by a load that finished. The lambda captures lint and findings by reference, and both
    // outlive the load.
    doc.OnSourceLoaded = [&](TStream& source) { findings = lint.Examine(&source); };
    // Only EFilerError is caught here. Other exceptions raised while loading, such as EReadError
    // from reading a descriptor, leave RunCheck.
    try {
        LoadInput(doc, file);
    } catch (const EFilerError& e) {
        // Malformed serialized data ends the load; it is a finding like any other.
        lint.AddFailure(e.what());
        // There is no source stream to examine because the load stopped, so the failure is
        // reported without one.
        findings = lint.Examine(nullptr);
    }
    // The report is written even when it is empty, so OUT is created or truncated for a clean file
    // too.
    TOutputTarget(args.Value(kOutputOption)).WriteAll(CheckReportLines(InputDisplayName(file), findings));
    // Only warnings and failures give exit status 1. Info and hints shown with --level=info still
    // give exSuccess.
    return HasFindings(findings) ? exFindings : exSuccess;
}

}  // namespace

// The option list gives --level a required value. "--level warn" therefore takes "warn" as its
// value, and "--level" alone is refused.
const TToolCommand CheckCommand{
    "check",
    "check a document: the reader's findings, or with --strict whether it is well-formed XML",
    "Usage: quiddoc check [--strict] [--level=LEVEL] [--mend] [-o OUT] FILE\n"
    "Loads FILE and prints what is wrong with it, one line each:\n"
    "\"FILE:LINE:COL: LEVEL: TEXT\", where LINE and COL (in characters) count from\n"
    "1, or \"FILE: LEVEL: TEXT\" for a finding about no particular place. A finding\n"
    "repeated (same level and text, another place) is printed once, at its first\n"
    "place, ending \"(N times)\". Nothing is printed for a clean file.\n"
    "\n"
    "By default the findings are the faults the tolerant reader met and worked\n"
    "around (markup it could not take as written, a source it could not decode);\n"
    "what it reports about how it read the file is information, and remarks on\n"
    "style are hints, both shown only with --level.\n"
    "With --strict, FILE is checked against the well-formedness rules of XML 1.0\n"
    "(fifth edition), each violation once, ending with the rule in brackets, as\n"
    "\"[WFC: Unique Attribute Names]\" or \"[Comment]\".\n"
    "\n"
    "  --strict          check the well-formedness rules of XML 1.0\n"
    "  --level=LEVEL     info, hint, warn (default) or fail: the lowest level shown\n"
    "  --mend            re-close elements whose end tags had to be recovered\n"
    "  -o, --output=OUT  write the findings to OUT instead of standard output\n"
    "  -h, --help        show this text\n"
    "\n"
    "Exit status: 0 when no warning or failure is printed, 1 when one is (a corrupt\n"
    "binary payload is a failure; with --strict every violation is), 2 when FILE\n"
    "cannot be read.\n",
    {{"mend", 0, TValueUse::None}, {"level", 0, TValueUse::Required}, {"strict", 0, TValueUse::None}},
    RunCheck,
};

}  // namespace quiddoc::tool

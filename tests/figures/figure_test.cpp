// The figures without a display: the format by extension, the checker's figures of the bundled
// examples in every format (the PDF's text, the SVG rendered, the TikZ compiled and rendered,
// each against the PNG figure's ink), the RG figure's error highlighting, the TikZ names, and
// the refusals (an unknown extension, a folder that does not exist).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "analysis/explore.h"
#include "analysis/rg.h"
#include "analysis/rg_lists.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "render/figure.h"
#include "render/figure_tikz.h"
#include "render/rg_layout.h"
#include "tests/figures/ink.h"

using namespace prospex;
using namespace prospex_test;

namespace {

const char* const examples[] = {"reqack", "connect", "window"};

std::string scratch(const std::string& name)
{
    std::string folder = std::string(PROSPEX_FIGURE_SCRATCH);
    mkdir(folder.c_str(), 0755);
    return folder + "/" + name;
}

std::string text_of(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int check(const std::string& args)
{
    return run_command(std::string(PROSPEX_CHECK) + " -q -C " + PROSPEX_EXAMPLES + " " + args + " > /dev/null 2>&1");
}

ink_mask png_ink(const std::string& path)
{
    rgb_picture p;
    EXPECT_TRUE(read_png(path, p)) << path;
    return ink_of(p);
}

TEST(FigureFormat, FollowsTheExtension)
{
    struct {
        const char* path;
        figure_format format;
    } cases[] = {{"a.pdf", figure_format::pdf}, {"dir.x/a.SVG", figure_format::svg}, {"a.png", figure_format::png},
                 {"a.tex", figure_format::tex}, {"a.ps", figure_format::unknown}, {"pdf", figure_format::unknown},
                 {"dir.pdf/a", figure_format::unknown}};
    for (const auto& c : cases) EXPECT_EQ(figure_format_of(c.path), c.format) << c.path;
}

TEST(Tikz, NamesAndTextsAreMadeSafe)
{
    EXPECT_EQ(tikz_name("wait_ack"), "wait-ack");
    EXPECT_EQ(tikz_name("1"), "n1");
    EXPECT_EQ(tikz_name(""), "n");
    EXPECT_EQ(tikz_name("a.b(c)"), "a-b-c-");
    EXPECT_EQ(tikz_escaped("-req_1 50% #2 {x} ~^\\"),
              "-req\\_1 50\\% \\#2 \\{x\\} \\textasciitilde{}\\textasciicircum{}\\textbackslash{}");
}

// For each example: the machines as PNG, PDF, SVG; the PDF's text holds every node and edge
// label as the figure places it; the SVG and the PDF rendered have the PNG's ink.
TEST(CheckerFigures, EveryFormatOfEveryExampleHasTheSameInkAndTheLabels)
{
    for (const char* example : examples) {
        SCOPED_TRACE(example);
        std::string base = scratch(std::string("machines_") + example);
        // the exit status tells the verdict (connect has error states); 2 would be a failed write
        ASSERT_LT(check("--figure " + base + ".png " + example), 2);
        ASSERT_LT(check("--figure " + base + ".pdf " + example), 2);
        ASSERT_LT(check("--figure " + base + ".svg " + example), 2);
        ink_mask png = png_ink(base + ".png");
        ASSERT_GT(png.count(), 1000);

        ASSERT_EQ(run_command("pdftoppm -r 72 -png -singlefile " + base + ".pdf " + base + "_pdf"), 0);
        ink_difference pdf = compare_ink(png, png_ink(base + "_pdf.png"));
        EXPECT_EQ(pdf.first_alone + pdf.second_alone, 0) << "PDF: " << describe(pdf);

        ASSERT_EQ(run_command("rsvg-convert -b white -o " + base + "_svg.png " + base + ".svg"), 0);
        ink_difference svg = compare_ink(png, png_ink(base + "_svg.png"));
        EXPECT_EQ(svg.first_alone + svg.second_alone, 0) << "SVG: " << describe(svg);

        ASSERT_EQ(run_command("pdftotext -raw " + base + ".pdf " + base + ".txt"), 0);
        std::string text = text_of(base + ".txt");
        ASSERT_TRUE(load_example(example));
        figure_scene scene = machines_scene(1, 0);
        int labels = 0;
        for (const figure_node& n : scene.nodes)
            for (const text_piece& t : n.texts) {
                EXPECT_NE(text.find(t.text), std::string::npos) << "node text " << t.text;
                ++labels;
            }
        for (const figure_edge& e : scene.edges)
            if (e.has_label) {
                EXPECT_NE(text.find(e.label.text), std::string::npos) << "edge label " << e.label.text;
                ++labels;
            }
        EXPECT_GT(labels, 6);
    }
}

// The TikZ of a machines figure compiles as a standalone document, and its page has the PNG's
// ink: the boxes, lines and heads within reach; the typewriter font of LaTeX is not the
// canvas's, so a part of the text's ink may lie apart.
TEST(CheckerFigures, TikzCompilesAndDrawsTheSamePicture)
{
    std::string base = scratch("machines_tikz");
    ASSERT_EQ(check("--figure " + base + ".png reqack"), 0);
    ASSERT_EQ(check("--figure " + base + ".tex --figure-standalone reqack"), 0);
    std::string tex = text_of(base + ".tex");
    EXPECT_NE(tex.find("\\node[prospex state"), std::string::npos);
    EXPECT_NE(tex.find("{-req}"), std::string::npos);
    ASSERT_EQ(run_command("cd " + std::string(PROSPEX_FIGURE_SCRATCH) +
                          " && pdflatex -interaction=batchmode -halt-on-error machines_tikz.tex > /dev/null"),
              0);
    ASSERT_EQ(run_command("pdftoppm -r 72 -png -singlefile " + base + ".pdf " + base + "_tex"), 0);
    ink_mask png = png_ink(base + ".png"), page = png_ink(base + "_tex.png");
    ASSERT_EQ(page.width, png.width);
    ASSERT_EQ(page.height, png.height);
    ink_difference d = compare_ink(png, page);
    EXPECT_LT(d.first_alone, d.first_total / 10) << describe(d);
    EXPECT_LT(d.second_alone, d.second_total / 10) << describe(d);
}

// connect has an unspecified reception: its state's box in the RG figure is highlighted (yellow
// paper), a state that is no error state is not.
TEST(RgFigure, UnspecifiedReceptionIsHighlighted)
{
    ASSERT_TRUE(load_example("connect"));
    install_rg_layout();
    g = rg[0]->g;
    explore_from_initial(100);
    ASSERT_FALSE(rg[0]->unspecified_reception.empty());
    int error_ref = rg[0]->unspecified_reception.front().ssno;
    figure_scene scene;
    add_graph_to_scene(rg[0]->g, rg[0]->g->DX, rg[0]->g->DY, 1, 0, scene);
    frame_scene(scene);
    std::string path = scratch("rg_connect.png");
    ASSERT_EQ(write_figure(path, scene, {}), 0) << message_line(txtmsg_line);
    rgb_picture picture;
    ASSERT_TRUE(read_png(path, picture));
    auto paper = [&](const g_node* n) {
        // inside the state's box, clear of its texts: just under the top left of the frame
        int x = n->x + rg[0]->g->DX - 32 + 4 - scene.left, y = n->y + rg[0]->g->DY + 22 - scene.top;
        const unsigned char* p = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    };
    int highlighted = 0, plain = 0;
    for (const g_node* n = rg[0]->g->first_node; n; n = n->next) {
        bool error = n->ssno == error_ref || in_state_list(rg[0]->deadlock, n->ssno);
        if (n->ssno == error_ref) {
            EXPECT_EQ(paper(n), "255,255,0") << "state " << n->ssno;
            ++highlighted;
        } else if (!error && decode_ref(n->ssno) == 0) {
            EXPECT_EQ(paper(n), "255,255,255");
            ++plain;
        }
    }
    EXPECT_EQ(highlighted, 1);
    EXPECT_GE(plain, 1);
}

// --msc in a figure format draws the window's chart of the path to the first error state:
// connect's deadlock path, with both lifelines' names and the messages on it; .svg keeps the
// chart writer's own SVG.
TEST(CheckerFigures, ChartsComeInTheFigureFormats)
{
    std::string base = scratch("chart_connect");
    ASSERT_EQ(check("--msc " + base + ".pdf connect"), 1);
    ASSERT_EQ(check("--msc " + base + ".png connect"), 1);
    ASSERT_EQ(check("--msc " + base + ".svg connect"), 1);
    ASSERT_EQ(run_command("pdftotext -raw " + base + ".pdf " + base + ".txt"), 0);
    std::string text = text_of(base + ".txt");
    for (const char* expected : {"connect.A", "connect.B", "cr", "state 0"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
    ASSERT_EQ(run_command("pdftoppm -r 72 -png -singlefile " + base + ".pdf " + base + "_pdf"), 0);
    ink_difference d = compare_ink(png_ink(base + ".png"), png_ink(base + "_pdf.png"));
    EXPECT_LE(d.first_alone + d.second_alone, (d.first_total + d.second_total) / 1000) << describe(d);
    EXPECT_NE(text_of(base + ".svg").find("<svg"), std::string::npos);
}

TEST(CheckerFigures, RefusesAnUnknownExtensionAndReportsAFolderThatIsMissing)
{
    EXPECT_EQ(check("--figure " + scratch("m.ps") + " reqack"), 2);
    EXPECT_EQ(check("--marks reqack"), 2) << "marks with no machines' figure to draw on";
    std::string missing = scratch("no_such_folder/m.pdf");
    std::string err = scratch("missing.err");
    EXPECT_EQ(run_command(std::string(PROSPEX_CHECK) + " -q -C " + PROSPEX_EXAMPLES + " --figure " + missing +
                          " reqack > /dev/null 2> " + err),
              2);
    EXPECT_NE(text_of(err).find("couldn't"), std::string::npos) << text_of(err);
    EXPECT_NE(access(missing.c_str(), F_OK), 0);
}

}  // namespace

namespace {

// The README's figures are what tools/make_figures.sh makes now: the kept pictures have every
// pixel of ink the script's have, and no other (run the script again after changing the drawing).
TEST(ReadmeFigures, AreWhatTheScriptMakes)
{
    std::string out = scratch("readme");
    ASSERT_EQ(run_command(std::string(PROSPEX_SOURCE_DIR) + "/tools/make_figures.sh " + PROSPEX_BUILD_DIR + " " + out), 0);
    for (const char* name : {"reqack_machines.png", "connect_rg.png"}) {
        SCOPED_TRACE(name);
        ink_mask made = png_ink(out + "/" + name), kept = png_ink(std::string(PROSPEX_SOURCE_DIR) + "/docs/" + name);
        ASSERT_EQ(made.width, kept.width);
        ASSERT_EQ(made.height, kept.height);
        ink_difference d = compare_ink(made, kept, 0);
        EXPECT_EQ(d.first_alone + d.second_alone, 0) << describe(d);
    }
}

}  // namespace

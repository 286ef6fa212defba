// Works out an applicant's admission composite score from the JAMB score,
// the O'level grades and the post-UTME score, at the console.
#include <cstdint>

#include "answers.hpp"
#include "grades.hpp"
#include "platform.hpp"
#include "texts.hpp"

namespace {

// An answer that cannot be read ends the run, at every question alike.
void require(bool readable) {
    // The callers declare their variables without a value and use them straight after this check,
    // so the call must not return.
    if (!readable) end_for_unreadable_answer();
}

// Both ends of the range count as valid, 0 and 400 included. An out-of-range number is already
// taken from the stream, so with "500 300" typed on one line the 300 answers the repeated
// question.
float ask_jamb_score(Input& answers) {
    float jamb;
    for (;;) {
        write_text("\nJAMB SCORE: ");
        require(read_decimal(answers, jamb));
        if (jamb > 400.0f || jamb < 0.0f) {
            write_text("\nInvalid JAMB score. Try Again!");
            continue;
        }
        return jamb;
    }
}

// Takes a single character per try and leaves what follows it in the stream: "xs" is refused for
// the x, then accepted for the s without more typing.
char ask_stream(Input& answers) {
    char decision;
    for (;;) {
        write_text("\n\nO' LEVEL: ");
        write_text("\nEnter S for Science, C for Commercial: ");
        require(read_character(answers, decision));
        if (decision == 'S' || decision == 's' || decision == 'C' || decision == 'c') return decision;
        write_text("\nInvalid input. Try Again!\n");
    }
}

// Nothing is asked again here: any token goes to grade_points as it is, and only input that ends
// before a token stops the run.
float ask_grade(Input& answers, const char* prompt, Token& answer) {
    write_text(prompt);
    require(read_token(answers, answer));
    return grade_points(answer);
}

std::int32_t ask_putme_score(Input& answers) {
    std::int32_t putme;
    for (;;) {
        write_text("\n\nPOST UTME SCORE: ");
        require(read_whole_number(answers, putme));
        // Compared with 0 rather than 1 because the remainder takes the sign of the number: -3 % 2
        // is -1.
        if (putme % 2 != 0) {
            write_text("\nInvalid POST UTME SCORE. Try Again!");
            continue;
        }
        return putme;
    }
}

}  // namespace

int main() {
    set_up_platform();
    Input& answers = standard_input();
    Token mth, eng, phs, chm, bio, eco, acc, comm, govt, geo;

    write_text("\t\t***KELVORAN\n");
    write_text("\t\tTallimark v1.0.0\n");
    write_text("\t\tBrought to you  by www.kelvoran.example\n\n");

    const float jamb = ask_jamb_score(answers);
    // Brings the accepted 0 to 400 down to 0 to 50; a score of 300 gives 37.5.
    const float jamb_average = jamb / 8.0f;

    float sum;
    const char decision = ask_stream(answers);
    if (decision == 'S' || decision == 's') {
        // Each grade is asked in a statement of its own, which fixes the order of the prompts;
        // calls made as operands of one addition could run in any order.
        const float maths = ask_grade(answers, "MATHEMATICS: ", mth);
        const float english = ask_grade(answers, "ENGLISH LANGUAGE: ", eng);
        const float physics = ask_grade(answers, "PHYSICS: ", phs);
        const float chemistry = ask_grade(answers, "CHEMISTRY: ", chm);
        const float biology = ask_grade(answers, "BIOLOGY: ", bio);
        sum = maths + english + physics + chemistry + biology;
    } else {
        write_text("Enter 0 for subjects you don't want to add");
        const float maths = ask_grade(answers, "\nMATHEMATICS: ", mth);
        const float english = ask_grade(answers, "ENGLISH LANGUAGE: ", eng);
        const float economics = ask_grade(answers, "ECONOMICS: ", eco);
        const float accounting = ask_grade(answers, "FINANCIAL ACCOUNTING: ", acc);
        const float commerce = ask_grade(answers, "COMMERCE: ", comm);
        const float government = ask_grade(answers, "GOVERNMENT: ", govt);
        const float geography = ask_grade(answers, "GEOGRAPHY: ", geo);
        sum = maths + english + economics + accounting + commerce + government + geography;
    }
    // Two thirds of the sum: 30 points give 20.
    const float olevel_average = (sum + sum) / 3.0f;

    write_text("\n\nJAMB AVERAGE IS ");
    write_score(jamb_average);
    write_text("\n");
    // The pause needs the same stream as the questions, since answers typed ahead of it are added
    // there for later reads.
    pause_point(answers);
    write_text("\n\nO' LEVEL AVERAGE IS ");
    write_score(olevel_average);
    write_text("\n");
    pause_point(answers);
    const float current_composite = jamb_average + olevel_average;
    write_text("\n\n");
    write_text("CURRENT COMPOSITE is ");
    write_score(current_composite);
    write_text("%");
    write_text("\n");
    pause_point(answers);

    const std::int32_t putme = ask_putme_score(answers);
    // The product is formed in double and rounded once to float: 60 gives 18.
    const float putme_average = static_cast<float>(putme * 0.3);
    const float total_composite = current_composite + putme_average;
    write_text("\n\n");
    pause_point(answers);
    write_text("\n\nTOTAL COMPOSITE: ");
    write_score(total_composite);
    write_text("\n\n");
    pause_point(answers);
    // No read follows to send out what has been written, so it is sent here before the run ends.
    send_output();
    return run_complete;
}

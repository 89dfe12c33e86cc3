/*
 * Holds the Azerbaijani wording as one compile-time constant and offers it in two ways. LangSwitch
 * reaches it through SetStringsToAzeri, which passes the constant to applyLanguage to be copied
 * into the LS entries that the screens read. texts() gives read-only access to the same constant
 * and leaves LS as it is. Because the set is constexpr, a gap in it stops the build, and switching
 * language during a run needs no file and no parsing.
 */
#include "localisation/Azeri.h"

#include "localisation/LanguageSet.h"

namespace korvalo {
namespace {

// Each single text names its key, so those lines may stand in any order, but the three lists are
// matched by position. Team name i belongs to level i, so " Robotlar " at index 5 is the opponent
// of level 5, and caption row 0 is the easy one. A long text is written as adjacent literals,
// which join with nothing between them: the blank that ends "açıldıqdan sonra 2 " is what
// separates the number from "nəfərlik". Non-ASCII letters take more than one byte in UTF-8, so a
// text's byte length is not its number of characters.
constexpr LanguageSet kAzeri{
    .texts = {{
        {LangKey::startSP_ButtonText, "1  OYUNÇU"},
        {LangKey::startMP_ButtonText, "2  OYUNÇU"},
        {LangKey::exitButtonText, "Çıxış"},
        {LangKey::teamNameEmptyMessage, "Komanda adını daxil edib\nTəsdiqlə düyməsinə basın"},
        {LangKey::teamnamebox, "komandanın adı"},
        {LangKey::teamNameFull, "Ad doludur: 16 simvol"},
        {LangKey::namebox0, "1-ci oyunçunun adını daxil edin"},
        {LangKey::namebox1, "2-ci oyunçunun adını daxil edin"},
        {LangKey::minute, " dəqiqə"},
        {LangKey::confirm, "TƏSDİQLƏMƏK"},
        {LangKey::back, "Geriyə"},
        {LangKey::continuegame, "DAVAM ET"},
        {LangKey::mainmenu, "Baş Menyu"},
        {LangKey::mpLockMessage, "2 nəfərlik oyunu açmaq üçün,\nÖncə 1 nəfərlik oyunu bitirin"},
        {LangKey::mpUNLOCKED_Message, "2 nəfərlik oyun artıq kilidsizdir"},
        {LangKey::player, "Oyunçu "},
        {LangKey::loadingText, "Yüklənir . . ."},
        {LangKey::emailSubjectText, "Korvalo 2 oyunu haqda"},
        {LangKey::yes, "BƏLİ"},
        {LangKey::no, "XEYR"},
        {LangKey::next, "NÖVBƏTİ"},
        {LangKey::replayMatch, "YENİDƏN OYNA"},
        {LangKey::chooseLevel, "MƏRHƏLƏ SEÇ"},
        {LangKey::nextLevel, "NÖVBƏTİ MƏRHƏLƏ"},
        {LangKey::exitconfirm, "Oyundan\n çıxmaq istəyirsiniz?"},
        {LangKey::restartconfirm, "Oyunu yenidən başlamaq istəyirsiniz?"},
        {LangKey::mmenuconfirm, "Baş Menyuya\n qayıtmaq istəyirsiniz?"},
        {LangKey::resetConfirm, "Oyunun proqresini sıfırlamaq istəyirsiniz?"},
        {LangKey::goldenBoard, "Qızıl Qol"},
        {LangKey::gameEndedBoard, "Matç bitib"},
        {LangKey::optionToggleText, "Oyun açılanda\ngöstər"},
        {LangKey::menuButton, "MENYU"},
        {LangKey::rateInstruction, "Rəy yazmaq üçün\nbir qədər aşağı düşün"},
        {LangKey::timeScaleText, "Zamanın miqyası:  "},
        {LangKey::rateButtonText, "MÜƏLLİFƏ\n<size=43>TƏŞƏKKÜR</size>\nETMƏK"},
        {LangKey::emailButtonText, "<size=35>SƏHV HAQDA</size>\n<size=35>YAZMAQ</size>"},
        {LangKey::linkFailed, "Keçidi açmaq mümkün olmadı"},
        {LangKey::screenIdleWarning, "Bu rejimdə ekran sönməyəcək.\nUzun müddət qalarsa, batareya boşala bilər"},
        {LangKey::shareText, "Korvalo 2\noyununu\nGoogle Play-dən yükləmək:\n"},
        {LangKey::goalText, "QOL ! ! !"},
        {LangKey::devModeEnabled, "Developer Rejimi aktivləşdirildi"},
        {LangKey::unlocked, "Növbəti mərhələ Kilidsizdir"},
        {LangKey::aboutGame,
         "Qısa təlimat:\n* Hər bir qələbə növbəti bağlı mərhələni açır.\n* Sonuncu mərhələ açıldıqdan sonra 2 "
         "nəfərlik oyun açılır.\n* Oyunu bəyənsəniz, Google Play-də ona 5 ulduz qoya bilərsiniz"},
        {LangKey::devDesign, "Kodlaşdırma, dizayn və bütün qalan işlər:"},
        {LangKey::thanks,
         "Oyunu sınaqdan keçirən hər kəsə dəstəyə və ideyalara görə təşəkkür edirəm. Bu dəstək olmasaydı, "
         "oyun indiki qədər maraqlı olmazdı."},
    }},
    .teamNames = {" Məhəllə Komandası ", " Pinbol-FK ", " Yeni il Bayramı ",
                  " Novruz Bayramı ",    " Ninjalar ",  " Robotlar "},
    .difText = {{
        {"Heç vaxt Pinbol oynamamışam", "Udmaq asan olacaq", "Asan", "Zərbələriniz təhlükəli olacaq"},
        {"Hərdənbir Pinbol oynayıram", "Balanslaşdırılmış oyun", "Normal", "Qızıl orta"},
        {"Mən əlimdə Pinbol ilə doğulmuşam", "Uduzmaq asan olacaq", "Çətin", "Rəqibləriniz təhlükəli olacaq"},
    }},
    .tips = {
        "Qıfıllı mərhələ ondan öncəki mərhələdə qalib gəldikdə <color=orange>AÇILIR</color>",
        "Oyunu istənilən vaxt tənzimləmələr menyusundan <color=orange>SIFIRLAMAQ</color> olar",
        "Asanlıqla qalib gəlirsiniz? çətinlik dərəcəsini <color=orange>ARTIRIN</color>",
        "Mərhələni keçə bilmirsinizsə, çətinlik dərəcəsini <color=orange>AZALDIN</color> və yenidən cəhd "
        "edin",
        "Oyun ilişirsə, tənzimləmələrdən <color=orange>EFFEKTLƏRİ</color> söndürün",
        "Hesab sonadək bərabər qalarsa, qalib <color=orange>QIZIL QOL</color> ilə müəyyən olunacaq",
        "<color=orange>İDARƏETMƏ</color> ekranın sağ və sol tərəflərinə basmaqla icra olunur",
        "Bütün bayraqları eyni zamanda qaldıra bilsəniz, rəqib üçün <color=orange>OFSAYD</color> qeyd "
        "ediləcək",
        "<color=orange>TURBO</color> rejimində top qarşısıalınmazdır!",
        "Ofsaydlara deyil, <color=orange>QOL</color> vurmağa konsentrasiya olun",
    },
};
// A line dropped from the 45 single texts leaves a last element with key 0 and a null text.
// startSP_ButtonText then counts 1 for its real text and 2 for the null one, and 3 is not the
// required 1, so the build stops. Order is not checked: two swapped team names would still pass.
static_assert(fillsEveryEntry(kAzeri), "the Azerbaijani set leaves out, repeats or empties a text");

}  // namespace

// The reference stays valid for the whole run, since the set has static storage.
const LanguageSet& Azeri::texts() { return kAzeri; }

// Overwrites the previous language in place, so the same call serves the first fill and a later
// switch.
void Azeri::SetStringsToAzeri() { applyLanguage(kAzeri); }

}  // namespace korvalo

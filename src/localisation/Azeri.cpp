#include "localisation/Azeri.h"

#include "localisation/LanguageSet.h"

namespace korvalo {
namespace {

constexpr LanguageSet kAzeri{
    .texts = {{
        {&LS::startSP_ButtonText, "1  OYUNÇU"},
        {&LS::startMP_ButtonText, "2  OYUNÇU"},
        {&LS::exitButtonText, "Çıxış"},
        {&LS::teamNameEmptyMessage, "Komanda adını daxil edib\nTəsdiqlə düyməsinə basın"},
        {&LS::teamnamebox, "komandanın adı"},
        {&LS::teamNameFull, "Ad doludur: 16 simvol"},
        {&LS::namebox0, "1-ci oyunçunun adını daxil edin"},
        {&LS::namebox1, "2-ci oyunçunun adını daxil edin"},
        {&LS::minute, " dəqiqə"},
        {&LS::confirm, "TƏSDİQLƏMƏK"},
        {&LS::back, "Geriyə"},
        {&LS::continuegame, "DAVAM ET"},
        {&LS::mainmenu, "Baş Menyu"},
        {&LS::mpLockMessage, "2 nəfərlik oyunu açmaq üçün,\nÖncə 1 nəfərlik oyunu bitirin"},
        {&LS::mpUNLOCKED_Message, "2 nəfərlik oyun artıq kilidsizdir"},
        {&LS::player, "Oyunçu "},
        {&LS::loadingText, "Yüklənir . . ."},
        {&LS::emailSubjectText, "Korvalo 2 oyunu haqda"},
        {&LS::yes, "BƏLİ"},
        {&LS::no, "XEYR"},
        {&LS::next, "NÖVBƏTİ"},
        {&LS::replayMatch, "YENİDƏN OYNA"},
        {&LS::chooseLevel, "MƏRHƏLƏ SEÇ"},
        {&LS::nextLevel, "NÖVBƏTİ MƏRHƏLƏ"},
        {&LS::exitconfirm, "Oyundan\n çıxmaq istəyirsiniz?"},
        {&LS::restartconfirm, "Oyunu yenidən başlamaq istəyirsiniz?"},
        {&LS::mmenuconfirm, "Baş Menyuya\n qayıtmaq istəyirsiniz?"},
        {&LS::resetConfirm, "Oyunun proqresini sıfırlamaq istəyirsiniz?"},
        {&LS::goldenBoard, "Qızıl Qol"},
        {&LS::gameEndedBoard, "Matç bitib"},
        {&LS::optionToggleText, "Oyun açılanda\ngöstər"},
        {&LS::menuButton, "MENYU"},
        {&LS::rateInstruction, "Rəy yazmaq üçün\nbir qədər aşağı düşün"},
        {&LS::timeScaleText, "Zamanın miqyası:  "},
        {&LS::rateButtonText, "MÜƏLLİFƏ\n<size=43>TƏŞƏKKÜR</size>\nETMƏK"},
        {&LS::emailButtonText, "<size=35>SƏHV HAQDA</size>\n<size=35>YAZMAQ</size>"},
        {&LS::linkFailed, "Keçidi açmaq mümkün olmadı"},
        {&LS::screenIdleWarning, "Bu rejimdə ekran sönməyəcək.\nUzun müddət qalarsa, batareya boşala bilər"},
        {&LS::shareText, "Korvalo 2\noyununu\nGoogle Play-dən yükləmək:\n"},
        {&LS::goalText, "QOL ! ! !"},
        {&LS::devModeEnabled, "Developer Rejimi aktivləşdirildi"},
        {&LS::unlocked, "Növbəti mərhələ Kilidsizdir"},
        {&LS::aboutGame,
         "Qısa təlimat:\n* Hər bir qələbə növbəti bağlı mərhələni açır.\n* Sonuncu mərhələ açıldıqdan sonra 2 "
         "nəfərlik oyun açılır.\n* Oyunu bəyənsəniz, Google Play-də ona 5 ulduz qoya bilərsiniz"},
        {&LS::devDesign, "Kodlaşdırma, dizayn və bütün qalan işlər:"},
        {&LS::thanks,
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
static_assert(fillsEveryEntry(kAzeri), "the Azerbaijani set leaves a text out, gives one twice or leaves one empty");

}  // namespace

const LanguageSet& Azeri::texts() { return kAzeri; }

void Azeri::SetStringsToAzeri() { applyLanguage(kAzeri); }

}  // namespace korvalo

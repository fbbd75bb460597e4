/*
 * Turns a Windows locale identifier into the texts known for it, chiefly the English language name
 * that a list of languages shows. The data is one constant table sorted by LCID, and compile-time
 * checks on its order and length stop the build when an edit breaks either. A lookup runs a binary
 * search over the table and yields a pointer to the matching row or null; the name function builds
 * on that lookup and gives the number itself as text when there is no row. Nothing here changes at
 * run time, so the functions need no set-up and may be called in any order.
 */
#include "i18n/LcidNames.h"

#include <algorithm>
#include <array>

#include "base/Unicode.h"

namespace quilvex {

namespace {

// Windows locale identifiers: the specific cultures of the system's locale list, and a few
// script-only ones. Languages that differ only in region share a language name; languages
// written in more than one script name the script ("Serbian (Cyrillic)").
constexpr LocaleRow kRows[] = {
    {1025, u"ar-SA", u"Arabic (Saudi Arabia)", u"Arabic", u"العربية"},        // 0x0401
    {1026, u"bg-BG", u"Bulgarian (Bulgaria)", u"Bulgarian", u"български"},    // 0x0402
    {1027, u"ca-ES", u"Catalan (Catalan)", u"Catalan", u"català"},            // 0x0403
    {1028, u"zh-TW", u"Chinese (Traditional, Taiwan)", u"Chinese", u"中文"},  // 0x0404
    {1029, u"cs-CZ", u"Czech (Czech Republic)", u"Czech", u"čeština"},        // 0x0405
    {1030, u"da-DK", u"Danish (Denmark)", u"Danish", u"dansk"},               // 0x0406
    {1031, u"de-DE", u"German (Germany)", u"German", u"Deutsch"},             // 0x0407
    {1032, u"el-GR", u"Greek (Greece)", u"Greek", u"Ελληνικά"},               // 0x0408
    {1033, u"en-US", u"English (United States)", u"English", u"English"},     // 0x0409
    {1034, u"es-ES_tradnl", u"Spanish (Spain, Traditional Sort)", u"Spanish",
     u"español"},                                                         // 0x040A
    {1035, u"fi-FI", u"Finnish (Finland)", u"Finnish", u"suomi"},         // 0x040B
    {1036, u"fr-FR", u"French (France)", u"French", u"français"},         // 0x040C
    {1037, u"he-IL", u"Hebrew (Israel)", u"Hebrew", u"עברית"},            // 0x040D
    {1038, u"hu-HU", u"Hungarian (Hungary)", u"Hungarian", u"magyar"},    // 0x040E
    {1039, u"is-IS", u"Icelandic (Iceland)", u"Icelandic", u"íslenska"},  // 0x040F
    {1040, u"it-IT", u"Italian (Italy)", u"Italian", u"italiano"},        // 0x0410
    {1041, u"ja-JP", u"Japanese (Japan)", u"Japanese", u"日本語"},        // 0x0411
    {1042, u"ko-KR", u"Korean (Korea)", u"Korean", u"한국어"},            // 0x0412
    {1043, u"nl-NL", u"Dutch (Netherlands)", u"Dutch", u"Nederlands"},    // 0x0413
    {1044, u"nb-NO", u"Norwegian, Bokmål (Norway)", u"Norwegian (Bokmål)",
     u"norsk (bokmål)"},                                                              // 0x0414
    {1045, u"pl-PL", u"Polish (Poland)", u"Polish", u"polski"},                       // 0x0415
    {1046, u"pt-BR", u"Portuguese (Brazil)", u"Portuguese", u"português"},            // 0x0416
    {1047, u"rm-CH", u"Romansh (Switzerland)", u"Romansh", u"Rumantsch"},             // 0x0417
    {1048, u"ro-RO", u"Romanian (Romania)", u"Romanian", u"română"},                  // 0x0418
    {1049, u"ru-RU", u"Russian (Russia)", u"Russian", u"русский"},                    // 0x0419
    {1050, u"hr-HR", u"Croatian (Croatia)", u"Croatian", u"hrvatski"},                // 0x041A
    {1051, u"sk-SK", u"Slovak (Slovakia)", u"Slovak", u"slovenčina"},                 // 0x041B
    {1052, u"sq-AL", u"Albanian (Albania)", u"Albanian", u"shqip"},                   // 0x041C
    {1053, u"sv-SE", u"Swedish (Sweden)", u"Swedish", u"svenska"},                    // 0x041D
    {1054, u"th-TH", u"Thai (Thailand)", u"Thai", u"ไทย"},                            // 0x041E
    {1055, u"tr-TR", u"Turkish (Turkey)", u"Turkish", u"Türkçe"},                     // 0x041F
    {1056, u"ur-PK", u"Urdu (Islamic Republic of Pakistan)", u"Urdu", u"اردو"},       // 0x0420
    {1057, u"id-ID", u"Indonesian (Indonesia)", u"Indonesian", u"Bahasa Indonesia"},  // 0x0421
    {1058, u"uk-UA", u"Ukrainian (Ukraine)", u"Ukrainian", u"українська"},            // 0x0422
    {1059, u"be-BY", u"Belarusian (Belarus)", u"Belarusian", u"беларуская"},          // 0x0423
    {1060, u"sl-SI", u"Slovenian (Slovenia)", u"Slovenian", u"slovenščina"},          // 0x0424
    {1061, u"et-EE", u"Estonian (Estonia)", u"Estonian", u"eesti"},                   // 0x0425
    {1062, u"lv-LV", u"Latvian (Latvia)", u"Latvian", u"latviešu"},                   // 0x0426
    {1063, u"lt-LT", u"Lithuanian (Lithuania)", u"Lithuanian", u"lietuvių"},          // 0x0427
    {1064, u"tg-Cyrl-TJ", u"Tajik (Cyrillic, Tajikistan)", u"Tajik (Cyrillic)",
     u"тоҷикӣ"},                                                              // 0x0428
    {1065, u"fa-IR", u"Persian (Iran)", u"Persian", u"فارسی"},                // 0x0429
    {1066, u"vi-VN", u"Vietnamese (Vietnam)", u"Vietnamese", u"Tiếng Việt"},  // 0x042A
    {1067, u"hy-AM", u"Armenian (Armenia)", u"Armenian", u"Հայերեն"},         // 0x042B
    {1068, u"az-Latn-AZ", u"Azeri (Latin, Azerbaijan)", u"Azeri (Latin)",
     u"Azərbaycan dili"},                                                                 // 0x042C
    {1069, u"eu-ES", u"Basque (Basque)", u"Basque", u"euskara"},                          // 0x042D
    {1070, u"hsb-DE", u"Upper Sorbian (Germany)", u"Upper Sorbian", u"hornjoserbšćina"},  // 0x042E
    {1071, u"mk-MK", u"Macedonian (Former Yugoslav Republic of Macedonia)", u"Macedonian",
     u"македонски јазик"},                                                                 // 0x042F
    {1072, u"st-ZA", u"Sesotho (South Africa)", u"Sesotho", u"Sesotho"},                   // 0x0430
    {1073, u"ts-ZA", u"Xitsonga (South Africa)", u"Xitsonga", u"Xitsonga"},                // 0x0431
    {1074, u"tn-ZA", u"Setswana (South Africa)", u"Setswana", u"Setswana"},                // 0x0432
    {1075, u"ve-ZA", u"Venda (South Africa)", u"Venda", u"Tshivenḓa"},                     // 0x0433
    {1076, u"xh-ZA", u"isiXhosa (South Africa)", u"isiXhosa", u"isiXhosa"},                // 0x0434
    {1077, u"zu-ZA", u"isiZulu (South Africa)", u"isiZulu", u"isiZulu"},                   // 0x0435
    {1078, u"af-ZA", u"Afrikaans (South Africa)", u"Afrikaans", u"Afrikaans"},             // 0x0436
    {1079, u"ka-GE", u"Georgian (Georgia)", u"Georgian", u"ქართული"},                      // 0x0437
    {1080, u"fo-FO", u"Faroese (Faroe Islands)", u"Faroese", u"føroyskt"},                 // 0x0438
    {1081, u"hi-IN", u"Hindi (India)", u"Hindi", u"हिन्दी"},                                // 0x0439
    {1082, u"mt-MT", u"Maltese (Malta)", u"Maltese", u"Malti"},                            // 0x043A
    {1083, u"se-NO", u"Sami, Northern (Norway)", u"Sami (Northern)", u"davvisámegiella"},  // 0x043B
    {1085, u"yi-001", u"Yiddish (World)", u"Yiddish", u"ייִדיש"},                           // 0x043D
    {1086, u"ms-MY", u"Malay (Malaysia)", u"Malay", u"Bahasa Melayu"},                     // 0x043E
    {1087, u"kk-KZ", u"Kazakh (Kazakhstan)", u"Kazakh", u"қазақ тілі"},                    // 0x043F
    {1088, u"ky-KG", u"Kyrgyz (Kyrgyzstan)", u"Kyrgyz", u"кыргызча"},                      // 0x0440
    {1089, u"sw-KE", u"Kiswahili (Kenya)", u"Kiswahili", u"Kiswahili"},                    // 0x0441
    {1090, u"tk-TM", u"Turkmen (Turkmenistan)", u"Turkmen", u"türkmençe"},                 // 0x0442
    {1091, u"uz-Latn-UZ", u"Uzbek (Latin, Uzbekistan)", u"Uzbek (Latin)", u"oʻzbekcha"},   // 0x0443
    {1092, u"tt-RU", u"Tatar (Russia)", u"Tatar", u"татар"},                               // 0x0444
    {1093, u"bn-IN", u"Bengali (India)", u"Bengali", u"বাংলা"},                            // 0x0445
    {1094, u"pa-IN", u"Punjabi (India)", u"Punjabi", u"ਪੰਜਾਬੀ"},                            // 0x0446
    {1095, u"gu-IN", u"Gujarati (India)", u"Gujarati", u"ગુજરાતી"},                         // 0x0447
    {1096, u"or-IN", u"Odia (India)", u"Odia", u"ଓଡ଼ିଆ"},                                    // 0x0448
    {1097, u"ta-IN", u"Tamil (India)", u"Tamil", u"தமிழ்"},                                 // 0x0449
    {1098, u"te-IN", u"Telugu (India)", u"Telugu", u"తెలుగు"},                              // 0x044A
    {1099, u"kn-IN", u"Kannada (India)", u"Kannada", u"ಕನ್ನಡ"},                             // 0x044B
    {1100, u"ml-IN", u"Malayalam (India)", u"Malayalam", u"മലയാളം"},                       // 0x044C
    {1101, u"as-IN", u"Assamese (India)", u"Assamese", u"অসমীয়া"},                         // 0x044D
    {1102, u"mr-IN", u"Marathi (India)", u"Marathi", u"मराठी"},                            // 0x044E
    {1103, u"sa-IN", u"Sanskrit (India)", u"Sanskrit", u"संस्कृतम्"},                          // 0x044F
    {1104, u"mn-MN", u"Mongolian (Cyrillic, Mongolia)", u"Mongolian (Cyrillic)",
     u"монгол"},                                                                         // 0x0450
    {1105, u"bo-CN", u"Tibetan (PRC)", u"Tibetan", u"བོད་ཡིག"},                            // 0x0451
    {1106, u"cy-GB", u"Welsh (United Kingdom)", u"Welsh", u"Cymraeg"},                   // 0x0452
    {1107, u"km-KH", u"Khmer (Cambodia)", u"Khmer", u"ខ្មែរ"},                            // 0x0453
    {1108, u"lo-LA", u"Lao (Lao P.D.R.)", u"Lao", u"ລາວ"},                               // 0x0454
    {1109, u"my-MM", u"Burmese (Myanmar)", u"Burmese", u"မြန်မာ"},                        // 0x0455
    {1110, u"gl-ES", u"Galician (Galician)", u"Galician", u"galego"},                    // 0x0456
    {1111, u"kok-IN", u"Konkani (India)", u"Konkani", u"कोंकणी"},                         // 0x0457
    {1112, u"mni-IN", u"Manipuri (India)", u"Manipuri", u"মৈতৈলোন্"},                     // 0x0458
    {1113, u"sd-Deva-IN", u"Sindhi (Devanagari, India)", u"Sindhi", u"سنڌي"},            // 0x0459
    {1114, u"syr-SY", u"Syriac (Syria)", u"Syriac", u"ܣܘܪܝܝܐ"},                          // 0x045A
    {1115, u"si-LK", u"Sinhala (Sri Lanka)", u"Sinhala", u"සිංහල"},                       // 0x045B
    {1116, u"chr-Cher-US", u"Cherokee (Cherokee, United States)", u"Cherokee", u"ᏣᎳᎩ"},  // 0x045C
    {1117, u"iu-Cans-CA", u"Inuktitut (Syllabics, Canada)", u"Inuktitut (Syllabics)",
     u"ᐃᓄᒃᑎᑐᑦ"},                                                   // 0x045D
    {1118, u"am-ET", u"Amharic (Ethiopia)", u"Amharic", u"አማርኛ"},  // 0x045E
    {1119, u"tzm-Arab-MA", u"Tamazight (Arabic, Morocco)", u"Tamazight (Arabic)",
     u"تمازيغت"},                                                                  // 0x045F
    {1120, u"ks-Arab", u"Kashmiri (Arabic)", u"Kashmiri", u"کٲشُر"},                // 0x0460
    {1121, u"ne-NP", u"Nepali (Nepal)", u"Nepali", u"नेपाली"},                      // 0x0461
    {1122, u"fy-NL", u"Frisian (Netherlands)", u"Frisian", u"Frysk"},              // 0x0462
    {1123, u"ps-AF", u"Pashto (Afghanistan)", u"Pashto", u"پښتو"},                 // 0x0463
    {1124, u"fil-PH", u"Filipino (Philippines)", u"Filipino", u"Filipino"},        // 0x0464
    {1125, u"dv-MV", u"Divehi (Maldives)", u"Divehi", u"ދިވެހިބަސް"},                   // 0x0465
    {1126, u"bin-NG", u"Edo (Nigeria)", u"Edo", u"Ẹdo"},                           // 0x0466
    {1127, u"ff-NG", u"Fulah (Nigeria)", u"Fulah", u"Pulaar"},                     // 0x0467
    {1128, u"ha-Latn-NG", u"Hausa (Latin, Nigeria)", u"Hausa (Latin)", u"Hausa"},  // 0x0468
    {1129, u"ibb-NG", u"Ibibio (Nigeria)", u"Ibibio", u"Ibibio"},                  // 0x0469
    {1130, u"yo-NG", u"Yoruba (Nigeria)", u"Yoruba", u"Èdè Yorùbá"},               // 0x046A
    {1131, u"quz-BO", u"Quechua (Bolivia)", u"Quechua", u"runasimi"},              // 0x046B
    {1132, u"nso-ZA", u"Sesotho sa Leboa (South Africa)", u"Sesotho sa Leboa",
     u"Sesotho sa Leboa"},                                                                 // 0x046C
    {1133, u"ba-RU", u"Bashkir (Russia)", u"Bashkir", u"башҡорт"},                         // 0x046D
    {1134, u"lb-LU", u"Luxembourgish (Luxembourg)", u"Luxembourgish", u"Lëtzebuergesch"},  // 0x046E
    {1135, u"kl-GL", u"Greenlandic (Greenland)", u"Greenlandic", u"kalaallisut"},          // 0x046F
    {1136, u"ig-NG", u"Igbo (Nigeria)", u"Igbo", u"Igbo"},                                 // 0x0470
    {1137, u"kr-NG", u"Kanuri (Nigeria)", u"Kanuri", u"Kanuri"},                           // 0x0471
    {1138, u"om-ET", u"Oromo (Ethiopia)", u"Oromo", u"Oromoo"},                            // 0x0472
    {1139, u"ti-ET", u"Tigrinya (Ethiopia)", u"Tigrinya", u"ትግርኛ"},                        // 0x0473
    {1140, u"gn-PY", u"Guarani (Paraguay)", u"Guarani", u"avañe’ẽ"},                       // 0x0474
    {1141, u"haw-US", u"Hawaiian (United States)", u"Hawaiian", u"ʻŌlelo Hawaiʻi"},        // 0x0475
    {1142, u"la-001", u"Latin (World)", u"Latin", u"lingua latina"},                       // 0x0476
    {1143, u"so-SO", u"Somali (Somalia)", u"Somali", u"Soomaali"},                         // 0x0477
    {1144, u"ii-CN", u"Yi (PRC)", u"Yi", u"ꆈꌠꁱꂷ"},                                     // 0x0478
    {1145, u"pap-029", u"Papiamento (Caribbean)", u"Papiamento", u"Papiamentu"},           // 0x0479
    {1146, u"arn-CL", u"Mapudungun (Chile)", u"Mapudungun", u"Mapudungun"},                // 0x047A
    {1148, u"moh-CA", u"Mohawk (Mohawk)", u"Mohawk", u"Kanienʼkéha"},                      // 0x047C
    {1150, u"br-FR", u"Breton (France)", u"Breton", u"brezhoneg"},                         // 0x047E
    {1152, u"ug-CN", u"Uyghur (PRC)", u"Uyghur", u"ئۇيغۇرچە"},                             // 0x0480
    {1153, u"mi-NZ", u"Maori (New Zealand)", u"Maori", u"te reo Māori"},                   // 0x0481
    {1154, u"oc-FR", u"Occitan (France)", u"Occitan", u"occitan"},                         // 0x0482
    {1155, u"co-FR", u"Corsican (France)", u"Corsican", u"corsu"},                         // 0x0483
    {1156, u"gsw-FR", u"Alsatian (France)", u"Alsatian", u"Elsässisch"},                   // 0x0484
    {1157, u"sah-RU", u"Yakut (Russia)", u"Yakut", u"саха"},                               // 0x0485
    {1158, u"qut-GT", u"K'iche (Guatemala)", u"K'iche", u"K'iche'"},                       // 0x0486
    {1159, u"rw-RW", u"Kinyarwanda (Rwanda)", u"Kinyarwanda", u"Kinyarwanda"},             // 0x0487
    {1160, u"wo-SN", u"Wolof (Senegal)", u"Wolof", u"Wolof"},                              // 0x0488
    {1164, u"prs-AF", u"Dari (Afghanistan)", u"Dari", u"دری"},                             // 0x048C
    {1169, u"gd-GB", u"Scottish Gaelic (United Kingdom)", u"Scottish Gaelic",
     u"Gàidhlig"},  // 0x0491
    {1170, u"ku-Arab-IQ", u"Central Kurdish (Iraq)", u"Central Kurdish",
     u"کوردیی ناوەندی"},                                                     // 0x0492
    {2049, u"ar-IQ", u"Arabic (Iraq)", u"Arabic", u"العربية"},               // 0x0801
    {2051, u"ca-ES-valencia", u"Valencian (Spain)", u"Catalan", u"català"},  // 0x0803
    {2052, u"zh-CN", u"Chinese (Simplified, PRC)", u"Chinese", u"中文"},     // 0x0804
    {2055, u"de-CH", u"German (Switzerland)", u"German", u"Deutsch"},        // 0x0807
    {2057, u"en-GB", u"English (United Kingdom)", u"English", u"English"},   // 0x0809
    {2058, u"es-MX", u"Spanish (Mexico)", u"Spanish", u"español"},           // 0x080A
    {2060, u"fr-BE", u"French (Belgium)", u"French", u"français"},           // 0x080C
    {2064, u"it-CH", u"Italian (Switzerland)", u"Italian", u"italiano"},     // 0x0810
    {2067, u"nl-BE", u"Dutch (Belgium)", u"Dutch", u"Nederlands"},           // 0x0813
    {2068, u"nn-NO", u"Norwegian, Nynorsk (Norway)", u"Norwegian (Nynorsk)",
     u"norsk (nynorsk)"},                                                     // 0x0814
    {2070, u"pt-PT", u"Portuguese (Portugal)", u"Portuguese", u"português"},  // 0x0816
    {2072, u"ro-MD", u"Romanian (Moldova)", u"Romanian", u"română"},          // 0x0818
    {2073, u"ru-MD", u"Russian (Moldova)", u"Russian", u"русский"},           // 0x0819
    {2074, u"sr-Latn-CS", u"Serbian (Latin, Serbia and Montenegro (Former))", u"Serbian (Latin)",
     u"srpski"},                                                     // 0x081A
    {2077, u"sv-FI", u"Swedish (Finland)", u"Swedish", u"svenska"},  // 0x081D
    {2080, u"ur-IN", u"Urdu (India)", u"Urdu", u"اردو"},             // 0x0820
    {2092, u"az-Cyrl-AZ", u"Azeri (Cyrillic, Azerbaijan)", u"Azeri (Cyrillic)",
     u"Азәрбајҹан дили"},                                                                  // 0x082C
    {2094, u"dsb-DE", u"Lower Sorbian (Germany)", u"Lower Sorbian", u"dolnoserbšćina"},    // 0x082E
    {2098, u"tn-BW", u"Setswana (Botswana)", u"Setswana", u"Setswana"},                    // 0x0832
    {2107, u"se-SE", u"Sami, Northern (Sweden)", u"Sami (Northern)", u"davvisámegiella"},  // 0x083B
    {2108, u"ga-IE", u"Irish (Ireland)", u"Irish", u"Gaeilge"},                            // 0x083C
    {2110, u"ms-BN", u"Malay (Brunei Darussalam)", u"Malay", u"Bahasa Melayu"},            // 0x083E
    {2115, u"uz-Cyrl-UZ", u"Uzbek (Cyrillic, Uzbekistan)", u"Uzbek (Cyrillic)",
     u"ўзбекча"},                                                     // 0x0843
    {2117, u"bn-BD", u"Bengali (Bangladesh)", u"Bengali", u"বাংলা"},  // 0x0845
    {2118, u"pa-Arab-PK", u"Punjabi (Arabic, Islamic Republic of Pakistan)", u"Punjabi (Arabic)",
     u"پنجابی"},                                                // 0x0846
    {2121, u"ta-LK", u"Tamil (Sri Lanka)", u"Tamil", u"தமிழ்"},  // 0x0849
    {2128, u"mn-Mong-CN", u"Mongolian (Traditional Mongolian, PRC)",
     u"Mongolian (Traditional Mongolian)", u"ᠮᠣᠩᠭᠣᠯ ᠬᠡᠯᠡ"},  // 0x0850
    {2137, u"sd-Arab-PK", u"Sindhi (Arabic, Islamic Republic of Pakistan)", u"Sindhi",
     u"سنڌي"},  // 0x0859
    {2141, u"iu-Latn-CA", u"Inuktitut (Latin, Canada)", u"Inuktitut (Latin)",
     u"Inuktitut"},  // 0x085D
    {2143, u"tzm-Latn-DZ", u"Tamazight (Latin, Algeria)", u"Tamazight (Latin)",
     u"Tamaziɣt"},                                                                      // 0x085F
    {2144, u"ks-Deva-IN", u"Kashmiri (Devanagari, India)", u"Kashmiri", u"کٲشُر"},       // 0x0860
    {2145, u"ne-IN", u"Nepali (India)", u"Nepali", u"नेपाली"},                           // 0x0861
    {2151, u"ff-Latn-SN", u"Fulah (Latin, Senegal)", u"Fulah", u"Pulaar"},              // 0x0867
    {2155, u"quz-EC", u"Quechua (Ecuador)", u"Quechua", u"runasimi"},                   // 0x086B
    {2163, u"ti-ER", u"Tigrinya (Eritrea)", u"Tigrinya", u"ትግርኛ"},                      // 0x0873
    {3073, u"ar-EG", u"Arabic (Egypt)", u"Arabic", u"العربية"},                         // 0x0C01
    {3076, u"zh-HK", u"Chinese (Traditional, Hong Kong S.A.R.)", u"Chinese", u"中文"},  // 0x0C04
    {3079, u"de-AT", u"German (Austria)", u"German", u"Deutsch"},                       // 0x0C07
    {3081, u"en-AU", u"English (Australia)", u"English", u"English"},                   // 0x0C09
    {3082, u"es-ES", u"Spanish (Spain, International Sort)", u"Spanish", u"español"},   // 0x0C0A
    {3084, u"fr-CA", u"French (Canada)", u"French", u"français"},                       // 0x0C0C
    {3098, u"sr-Cyrl-CS", u"Serbian (Cyrillic, Serbia and Montenegro (Former))",
     u"Serbian (Cyrillic)", u"српски"},  // 0x0C1A
    {3131, u"se-FI", u"Sami, Northern (Finland)", u"Sami (Northern)",
     u"davvisámegiella"},  // 0x0C3B
    {3152, u"mn-Mong-MN", u"Mongolian (Traditional Mongolian, Mongolia)",
     u"Mongolian (Traditional Mongolian)", u"ᠮᠣᠩᠭᠣᠯ ᠬᠡᠯᠡ"},                     // 0x0C50
    {3153, u"dz-BT", u"Dzongkha (Bhutan)", u"Dzongkha", u"རྫོང་ཁ"},               // 0x0C51
    {3179, u"quz-PE", u"Quechua (Peru)", u"Quechua", u"runasimi"},              // 0x0C6B
    {4097, u"ar-LY", u"Arabic (Libya)", u"Arabic", u"العربية"},                 // 0x1001
    {4100, u"zh-SG", u"Chinese (Simplified, Singapore)", u"Chinese", u"中文"},  // 0x1004
    {4103, u"de-LU", u"German (Luxembourg)", u"German", u"Deutsch"},            // 0x1007
    {4105, u"en-CA", u"English (Canada)", u"English", u"English"},              // 0x1009
    {4106, u"es-GT", u"Spanish (Guatemala)", u"Spanish", u"español"},           // 0x100A
    {4108, u"fr-CH", u"French (Switzerland)", u"French", u"français"},          // 0x100C
    {4122, u"hr-BA", u"Croatian (Latin, Bosnia and Herzegovina)", u"Croatian",
     u"hrvatski"},                                                                   // 0x101A
    {4155, u"smj-NO", u"Sami, Lule (Norway)", u"Sami (Lule)", u"julevusámegiella"},  // 0x103B
    {4191, u"tzm-Tfng-MA", u"Tamazight (Tifinagh, Morocco)", u"Tamazight (Tifinagh)",
     u"ⵜⴰⵎⴰⵣⵉⵖⵜ"},                                                                  // 0x105F
    {5121, u"ar-DZ", u"Arabic (Algeria)", u"Arabic", u"العربية"},                   // 0x1401
    {5124, u"zh-MO", u"Chinese (Traditional, Macao S.A.R.)", u"Chinese", u"中文"},  // 0x1404
    {5127, u"de-LI", u"German (Liechtenstein)", u"German", u"Deutsch"},             // 0x1407
    {5129, u"en-NZ", u"English (New Zealand)", u"English", u"English"},             // 0x1409
    {5130, u"es-CR", u"Spanish (Costa Rica)", u"Spanish", u"español"},              // 0x140A
    {5132, u"fr-LU", u"French (Luxembourg)", u"French", u"français"},               // 0x140C
    {5146, u"bs-Latn-BA", u"Bosnian (Latin, Bosnia and Herzegovina)", u"Bosnian (Latin)",
     u"bosanski"},                                                                   // 0x141A
    {5179, u"smj-SE", u"Sami, Lule (Sweden)", u"Sami (Lule)", u"julevusámegiella"},  // 0x143B
    {6145, u"ar-MA", u"Arabic (Morocco)", u"Arabic", u"العربية"},                    // 0x1801
    {6153, u"en-IE", u"English (Ireland)", u"English", u"English"},                  // 0x1809
    {6154, u"es-PA", u"Spanish (Panama)", u"Spanish", u"español"},                   // 0x180A
    {6156, u"fr-MC", u"French (Monaco)", u"French", u"français"},                    // 0x180C
    {6170, u"sr-Latn-BA", u"Serbian (Latin, Bosnia and Herzegovina)", u"Serbian (Latin)",
     u"srpski"},  // 0x181A
    {6203, u"sma-NO", u"Sami, Southern (Norway)", u"Sami (Southern)",
     u"åarjelsaemiengïele"},                                                    // 0x183B
    {7169, u"ar-TN", u"Arabic (Tunisia)", u"Arabic", u"العربية"},               // 0x1C01
    {7177, u"en-ZA", u"English (South Africa)", u"English", u"English"},        // 0x1C09
    {7178, u"es-DO", u"Spanish (Dominican Republic)", u"Spanish", u"español"},  // 0x1C0A
    {7180, u"fr-029", u"French (Caribbean)", u"French", u"français"},           // 0x1C0C
    {7194, u"sr-Cyrl-BA", u"Serbian (Cyrillic, Bosnia and Herzegovina)", u"Serbian (Cyrillic)",
     u"српски"},  // 0x1C1A
    {7227, u"sma-SE", u"Sami, Southern (Sweden)", u"Sami (Southern)",
     u"åarjelsaemiengïele"},                                           // 0x1C3B
    {8193, u"ar-OM", u"Arabic (Oman)", u"Arabic", u"العربية"},         // 0x2001
    {8201, u"en-JM", u"English (Jamaica)", u"English", u"English"},    // 0x2009
    {8202, u"es-VE", u"Spanish (Venezuela)", u"Spanish", u"español"},  // 0x200A
    {8204, u"fr-RE", u"French (Réunion)", u"French", u"français"},     // 0x200C
    {8218, u"bs-Cyrl-BA", u"Bosnian (Cyrillic, Bosnia and Herzegovina)", u"Bosnian (Cyrillic)",
     u"босански"},                                                                     // 0x201A
    {8251, u"sms-FI", u"Sami, Skolt (Finland)", u"Sami (Skolt)", u"sääʹmǩiõll"},       // 0x203B
    {9217, u"ar-YE", u"Arabic (Yemen)", u"Arabic", u"العربية"},                        // 0x2401
    {9225, u"en-029", u"English (Caribbean)", u"English", u"English"},                 // 0x2409
    {9226, u"es-CO", u"Spanish (Colombia)", u"Spanish", u"español"},                   // 0x240A
    {9228, u"fr-CD", u"French (Congo, DRC)", u"French", u"français"},                  // 0x240C
    {9242, u"sr-Latn-RS", u"Serbian (Latin, Serbia)", u"Serbian (Latin)", u"srpski"},  // 0x241A
    {9275, u"smn-FI", u"Sami, Inari (Finland)", u"Sami (Inari)", u"anarâškielâ"},      // 0x243B
    {10241, u"ar-SY", u"Arabic (Syria)", u"Arabic", u"العربية"},                       // 0x2801
    {10249, u"en-BZ", u"English (Belize)", u"English", u"English"},                    // 0x2809
    {10250, u"es-PE", u"Spanish (Peru)", u"Spanish", u"español"},                      // 0x280A
    {10252, u"fr-SN", u"French (Senegal)", u"French", u"français"},                    // 0x280C
    {10266, u"sr-Cyrl-RS", u"Serbian (Cyrillic, Serbia)", u"Serbian (Cyrillic)",
     u"српски"},                                                                  // 0x281A
    {11265, u"ar-JO", u"Arabic (Jordan)", u"Arabic", u"العربية"},                 // 0x2C01
    {11273, u"en-TT", u"English (Trinidad and Tobago)", u"English", u"English"},  // 0x2C09
    {11274, u"es-AR", u"Spanish (Argentina)", u"Spanish", u"español"},            // 0x2C0A
    {11276, u"fr-CM", u"French (Cameroon)", u"French", u"français"},              // 0x2C0C
    {11290, u"sr-Latn-ME", u"Serbian (Latin, Montenegro)", u"Serbian (Latin)",
     u"srpski"},                                                           // 0x2C1A
    {12289, u"ar-LB", u"Arabic (Lebanon)", u"Arabic", u"العربية"},         // 0x3001
    {12297, u"en-ZW", u"English (Zimbabwe)", u"English", u"English"},      // 0x3009
    {12298, u"es-EC", u"Spanish (Ecuador)", u"Spanish", u"español"},       // 0x300A
    {12300, u"fr-CI", u"French (Côte d'Ivoire)", u"French", u"français"},  // 0x300C
    {12314, u"sr-Cyrl-ME", u"Serbian (Cyrillic, Montenegro)", u"Serbian (Cyrillic)",
     u"српски"},                                                                          // 0x301A
    {13313, u"ar-KW", u"Arabic (Kuwait)", u"Arabic", u"العربية"},                         // 0x3401
    {13321, u"en-PH", u"English (Republic of the Philippines)", u"English", u"English"},  // 0x3409
    {13322, u"es-CL", u"Spanish (Chile)", u"Spanish", u"español"},                        // 0x340A
    {13324, u"fr-ML", u"French (Mali)", u"French", u"français"},                          // 0x340C
    {14337, u"ar-AE", u"Arabic (U.A.E.)", u"Arabic", u"العربية"},                         // 0x3801
    {14345, u"en-ID", u"English (Indonesia)", u"English", u"English"},                    // 0x3809
    {14346, u"es-UY", u"Spanish (Uruguay)", u"Spanish", u"español"},                      // 0x380A
    {14348, u"fr-MA", u"French (Morocco)", u"French", u"français"},                       // 0x380C
    {15361, u"ar-BH", u"Arabic (Bahrain)", u"Arabic", u"العربية"},                        // 0x3C01
    {15369, u"en-HK", u"English (Hong Kong S.A.R.)", u"English", u"English"},             // 0x3C09
    {15370, u"es-PY", u"Spanish (Paraguay)", u"Spanish", u"español"},                     // 0x3C0A
    {15372, u"fr-HT", u"French (Haiti)", u"French", u"français"},                         // 0x3C0C
    {16385, u"ar-QA", u"Arabic (Qatar)", u"Arabic", u"العربية"},                          // 0x4001
    {16393, u"en-IN", u"English (India)", u"English", u"English"},                        // 0x4009
    {16394, u"es-BO", u"Spanish (Bolivia)", u"Spanish", u"español"},                      // 0x400A
    {17417, u"en-MY", u"English (Malaysia)", u"English", u"English"},                     // 0x4409
    {17418, u"es-SV", u"Spanish (El Salvador)", u"Spanish", u"español"},                  // 0x440A
    {18441, u"en-SG", u"English (Singapore)", u"English", u"English"},                    // 0x4809
    {18442, u"es-HN", u"Spanish (Honduras)", u"Spanish", u"español"},                     // 0x480A
    {19465, u"en-AE", u"English (United Arab Emirates)", u"English", u"English"},         // 0x4C09
    {19466, u"es-NI", u"Spanish (Nicaragua)", u"Spanish", u"español"},                    // 0x4C0A
    {20490, u"es-PR", u"Spanish (Puerto Rico)", u"Spanish", u"español"},                  // 0x500A
    {21514, u"es-US", u"Spanish (United States)", u"Spanish", u"español"},                // 0x540A
    {22538, u"es-419", u"Spanish (Latin America)", u"Spanish", u"español"},               // 0x580A
    {23562, u"es-CU", u"Spanish (Cuba)", u"Spanish", u"español"},                         // 0x5C0A
    {25626, u"bs-Cyrl", u"Bosnian (Cyrillic)", u"Bosnian (Cyrillic)", u"босански"},       // 0x641A
    {26650, u"bs-Latn", u"Bosnian (Latin)", u"Bosnian (Latin)", u"bosanski"},             // 0x681A
    {27674, u"sr-Cyrl", u"Serbian (Cyrillic)", u"Serbian (Cyrillic)", u"српски"},         // 0x6C1A
    {28698, u"sr-Latn", u"Serbian (Latin)", u"Serbian (Latin)", u"srpski"},               // 0x701A
    {29740, u"az-Cyrl", u"Azeri (Cyrillic)", u"Azeri (Cyrillic)", u"Азәрбајҹан дили"},    // 0x742C
    {30740, u"nn", u"Norwegian (Nynorsk)", u"Norwegian (Nynorsk)", u"norsk (nynorsk)"},   // 0x7814
    {30764, u"az-Latn", u"Azeri (Latin)", u"Azeri (Latin)", u"Azərbaycan dili"},          // 0x782C
    {30787, u"uz-Cyrl", u"Uzbek (Cyrillic)", u"Uzbek (Cyrillic)", u"ўзбекча"},            // 0x7843
    {31748, u"zh-Hant", u"Chinese (Traditional)", u"Chinese", u"中文"},                   // 0x7C04
    {31764, u"nb", u"Norwegian (Bokmål)", u"Norwegian (Bokmål)", u"norsk (bokmål)"},      // 0x7C14
    {31811, u"uz-Latn", u"Uzbek (Latin)", u"Uzbek (Latin)", u"oʻzbekcha"},                // 0x7C43
};

// Proves that the LCIDs in kRows rise strictly from row to row. It compares neighbours only, which
// is enough: if each row is smaller than the next, each is smaller than all that follow. Being
// constexpr, it can run inside the static_assert below, so the check costs nothing when the
// program starts. A new row has to go at its numeric place rather than beside its language:
// Austrian German (3079) stands between 3076 and 3081, far from German (Germany) at 1031. The
// hexadecimal notes at the row ends are plain comments and are not compared with anything.
constexpr bool Ascending() {
  // Starts at 1 because each step looks back at row i - 1; starting at 0 would index before the
  // array. With 273 rows, i runs from 1 to 272 and covers the 272 neighbouring pairs. The bound
  // comes from the array itself, so added rows are checked without a change here.
  for (size_t i = 1; i < std::size(kRows); ++i) {
    // The test is >= and not >, so two rows with the same LCID are refused as well as two in the
    // wrong order. With a second 2052 row after the first, 2052 >= 2052 holds and the result is
    // false. Such a duplicate would do harm quietly: the search stops at the first of equal rows,
    // so the second could never be found, and its texts would show up only to code that walks the
    // whole table.
    if (kRows[i - 1].lcid >= kRows[i].lcid)
      return false;
  }
  // Reached only when no pair failed. A table cut down to a single row would also end here, since
  // the loop body would not run, and one row is in order by itself.
  return true;
}
// The search relies on this order and does not test it. Suppose the 1031 row were moved to the
// end, after 31811: a search for 1031 would settle on the first row not below it, now 1032, find
// the numbers unequal and report German (Germany) as unknown, though its row is in the table.
// Checking here turns that silent wrong answer into a build that stops with this message. It works
// because kRows is constexpr, so its values can be read during compilation; a table filled at run
// time would need another check.
static_assert(Ascending(), "the rows are searched by binary search");
// The order check can't notice a lost row, because a sorted table stays sorted when one is taken
// out: without 1032, the pair 1031 and 1033 still rises. The array takes its length from its
// initialisers, so nothing else here would show the loss either. The count therefore has to be
// changed in the same edit that adds or removes a row; one new locale makes it 274. It says
// nothing about the contents: swapping one row for another that keeps the order passes both
// checks.
static_assert(std::size(kRows) == 273);

}  // namespace

// Gives code outside this file its view of the whole table, since kRows sits in an unnamed
// namespace and can't be named elsewhere. The rows come in LCID order, not by name: Arabic (Iraq),
// 2049, is followed by Valencian, 2051, and Chinese (Simplified, PRC), 2052. Code that shows them
// alphabetically has to sort a copy, as the elements are const. Language names repeat along the
// way, for instance "English" at 1033, 2057 and 3081, so a list with one line for each language
// must drop the duplicates itself.
std::span<const LocaleRow> LocaleTable() {
  // The array converts to a span holding its address and its length of 273; no row is copied. The
  // table has static storage duration, so the span, and pointers to rows taken from it, stay valid
  // for the run of the program and there is nothing to free.
  return kRows;
}

// Finds the row whose LCID equals the argument exactly, or returns null. There is no step to a
// related locale: 2055 gives German (Switzerland), but an LCID without a row doesn't get the row
// of the same language in another region. Nor are bits above the low sixteen removed, so 66567
// (0x10407), whose low half is 1031, has no match. Callers must test for null before reading the
// row. A non-null result points into the constant table, so it can be kept as long as wanted and
// must not be deleted.
const LocaleRow* FindLocale(std::int32_t lcid) {
  // lower_bound gives the first row whose LCID is not below the wanted one, in about nine
  // comparisons for 273 rows. It calls the lambda with the row first and the number second, which
  // is why the two parameters differ in type; upper_bound would pass them the other way round. For
  // 1031 it stops on that very row. For 1084, which has no row, 1083 is still below and 1085 is
  // not, so it stops on 1085. Declaring the result as a pointer works because std::begin of a
  // built-in array is one; a container with class-type iterators would not compile here.
  const auto* it =
      std::lower_bound(std::begin(kRows), std::end(kRows), lcid,
                       [](const LocaleRow& r, std::int32_t id) { return r.lcid < id; });
  // The search gives a position, not a match, so both tests are needed. A number above the last
  // LCID, such as 40000 against 31811, leaves the pointer one past the end, where there is no row
  // to read; the end test must therefore come first, and && then skips the comparison. The
  // equality test turns away the near misses: 1084 stopped on 1085, and zero or a negative number
  // stops on the first row, 1025. Without it the caller would get some neighbouring language's
  // row. The whole && expression is the condition of the ?:, as && binds more tightly.
  return it != std::end(kRows) && it->lcid == lcid ? it : nullptr;
}

// Always has an answer for the caller to show, where FindLocale may return null. The name leaves
// out the region, so 1031, 2055 and 3079 all give "German". It names the script for some
// languages, as with 2074, "Serbian (Latin)", and 3098, "Serbian (Cyrillic)", but not for others:
// 1028 and 2052 are both "Chinese", although one is Traditional and the other Simplified. Two
// entries of a language list can thus carry the same name, so code that has to tell languages
// apart must compare LCIDs and not these texts.
std::u16string LanguageNameOf(std::int32_t lcid) {
  // The pointer lives only inside the if, so the row can't be read by mistake on the path where
  // none was found. The explicit u16string copies the characters out of the table, so the caller
  // owns the result and may change it without touching the row.
  if (const auto* row = FindLocale(lcid))
    return std::u16string(row->languageName);
  // Reached for an LCID without a row, zero and negative numbers included; 1084 comes back as
  // IntToText makes it. This can happen with real input: the registration rules in
  // LanguageManager.h turn away a LANGID of 0 or one that is not a number, but do not ask that it
  // be in this table, so a language file may bring an unlisted LCID. Showing the number keeps such
  // an entry recognisable in a list, where an empty text would not. The result alone doesn't say
  // which case applied; code that must know whether a locale is listed should call FindLocale and
  // test for null.
  return IntToText(lcid);
}

}  // namespace quilvex

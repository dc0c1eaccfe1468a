# Compares the runner's list (Tessaly -selftest -list) with the tables
# the suites are declared by: the suites in their order, and the tests of
# the refactoring suite and of the core suite in theirs. A test the runner
# leaves out (its entry in the code says why) is skipped in the table; one
# the table does not know, or one out of its place, fails.
cmake_policy(SET CMP0057 NEW)
set(suite_order
  TBasePersonalityTests TBreakpointTests TCodeInsightTests TDesktopTests TFindInFilesTests TReopenTests
  THistoryFrameTests TPackagesTests TDesignSurfaceTests TIDEInsightTests TToolPaletteTests THTMLFrameTests
  TProjectManagementTests TDebuggerTests TFormDesignerTests TRefactoringTests TCodeFormatterTests TVornTests)
set(TRefactoringTests_order
  Test_Bug727 Test_Bug733 Test_Bug735 Test_Bug737 Test_Bug738 Test_Bug739 Test_Bug740 Test_Bug743
  Test_RefactorRenameLocalVar Test_RefactorRenameGlobalVar Test_RefactorRenameFunction
  Test_RefactorRenameMethod Test_RefactorRenameClass Test_RefactorRenameField Test_RefactorRenameParameter
  Test_RefactorRenameDefine Test_RefactorExtractInterface Test_RefactorExtractSuperclass
  Test_RefactorExtractMethod Test_RefactorChangeParams Test_RefactorDeclareField Test_RefactorPullMembersUp
  Test_RefactorPushMembersDown Test_Qrep277895 Test_Qrep277899 Test_TWTAddUseUnit Test_TWTAddRequireOnce
  Test_TWTAddComponent Test_TWTMultiAddComponent Test_TWTRenameComponent Test_TWTDeleteComponent
  Test_TWTMultiDeleteComponent Test_TWTAddEvent Test_TWTAddJsEvent Test_TWTRenameEvent
  Test_TWTChangeClassName Test_TWTDeleteEmptyEvents Test_TWTDeleteEmptyJSEvents
  Test_RefactorRenameVarSameLine Test_RefactorRenameVarSameLineLarger Test_RefactorRenameFieldSameLineField
  Test_RefactorRenameFieldSameLineClass Test_RefactorRenameFieldSameLineClassShorter
  Test_RefactorExtractSuperclass_Bug1268_1 Test_RefactorExtractSuperclass_Bug1268_2
  Test_RefactorExtractSuperclass_Bug1268_3 Test_RefactorExtractSuperclass_Bug1268_4
  Test_RefactorExtractSuperclass_Bug1268_5 Test_RefactorExtractSuperclass_Bug1268_6
  Test_RefactorExtractSuperclass_Bug1268_7 Test_RefactorExtractSuperclass_Bug1268_8
  Test_Refactor_Bug_1180_SimpleMethodRename Test_Refactor_Bug_736_RenameMethodDerivedClass
  Test_Bug_1085_TWTDeleteEmptyPHPEvents Test_Qrep279954 Test_Qrep279090 Test_Qrep278761 Test_Qrep278392
  Test_Qrep278384 Test_Qrep278378 Test_Qrep278365 Test_Qrep278364 Test_Qrep278317)
set(TBasePersonalityTests_order
  Test_Qrep277740 Test_Contexts Test_MainMenuBarPaint Test_UpdateContentWindow Test_TabGetImageIndex
  Test_ChangeTabset Test_DockWindows Test_CreateMenus Test_CreateToolbars Test_FocusToolWindows
  Test_FindInCurrentFile Test_Replace Test_GotoLine Test_SearchAgain Test_OptionsDialog Test_NewTextFile
  Test_BulkOpen Test_Modified Test_IDETabSet Test_ClassicPalette Test_VolatileBookmark Test_Webserver
  Test_DimensionRecovery Test_Macros Test_VirtualObjectInspector Test_OpenFileAtCursor Test_Bookmarks
  Test_ToggleComment Test_Structure Test_XSLTransform Test_ViewNextViewPrevious Test_AboutDlg Test_Modules
  Test_IDEInsight_Qrep278872 Test_Qrep280033 Test_Qrep279929 Test_Qrep279923 Test_Qrep279809 Test_Qrep279695
  Test_Qrep279616 Test_Qrep279593 Test_Qrep279546 Test_Qrep279537 Test_Qrep279525 Test_Qrep279507
  Test_Qrep279486 Test_Qrep279326 Test_Qrep279003 Test_Qrep278976 Test_Qrep278975 Test_Qrep278973
  Test_Qrep278555 Test_Qrep278535 Test_Qrep278306 Test_Qrep278223 Test_Qrep278176 Test_Qrep278175
  Test_Qrep278174 Test_Qrep278112 Test_Qrep278111 Test_Qrep278027 Test_Qrep277970 Test_Qrep277965
  Test_Qrep277939 Test_Qrep277930 Test_Qrep277913 Test_Qrep277912 Test_Qrep277909 Test_Qrep277907
  Test_Qrep277799 Test_Qrep277713 Test_Qrep269224 Test_Qrep266339 Test_Qrep261352 Test_Qrep283663
  Test_Qrep283235)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/log")
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(
  COMMAND "${PROGRAM}" -selftest -list -silent -logoutput "${WORK}/log"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 600)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the list run ended with ${status}\n${errors}")
endif()
string(REGEX MATCHALL "Test T[A-Za-z]+\\.Test_[A-Za-z0-9_]+" entries "${output}")
set(suites "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^Test ([A-Za-z]+)\\.(.*)$" "\\1" suite "${entry}")
  string(REGEX REPLACE "^Test ([A-Za-z]+)\\.(.*)$" "\\2" test "${entry}")
  if(NOT suite IN_LIST suites)
    list(APPEND suites "${suite}")
  endif()
  list(APPEND listed_${suite} "${test}")
endforeach()
# Whether the listed names follow the table's order (each one in it).
function(check_order what listed table)
  set(position -1)
  foreach(name IN LISTS listed)
    list(FIND table "${name}" at)
    if(at EQUAL -1)
      message(SEND_ERROR "${what}: ${name} is not in the table")
    elseif(at LESS_EQUAL position)
      message(SEND_ERROR "${what}: ${name} is listed out of the table's order")
    else()
      set(position ${at})
    endif()
  endforeach()
endfunction()
if(NOT suites STREQUAL suite_order)
  message(SEND_ERROR "the suites are listed as\n  ${suites}\nbut the table has\n  ${suite_order}")
endif()
check_order("TRefactoringTests" "${listed_TRefactoringTests}" "${TRefactoringTests_order}")
check_order("TBasePersonalityTests" "${listed_TBasePersonalityTests}" "${TBasePersonalityTests_order}")

#pragma once
// The sample files the refactoring tests work on: a function and a class
// with two methods of the same body (sample A), and the same with a base
// class above the class and a derived class below it (sample B).

#include <QStringList>

inline QStringList refactoringSampleA()
{
    return {"<?php",
            "    define('CONSTANT',5);",
            "    function method1($param1)",
            "    {",
            "      global $globalvar;",
            "      echo $globalvar;",
            "      echo CONSTANT;",
            "      echo $param1;",
            "      $var1=10;",
            "      echo $var1;",
            "    }",
            "  class test",
            "  {",
            "    public $param1;",
            "",
            "    function method1($param1)",
            "    {",
            "      global $globalvar;",
            "      echo $globalvar;",
            "      echo CONSTANT;",
            "      echo $param1;",
            "      echo $this->param1;",
            "      $var1=10;",
            "      echo $var1;",
            "    }",
            "",
            "    function method2($param1)",
            "    {",
            "      global $globalvar;",
            "      echo $globalvar;",
            "      echo CONSTANT;",
            "      echo $param1;",
            "      $var1=10;",
            "      echo $var1;",
            "    }",
            "  }",
            "  $b=new test();",
            "  $b->method2(5);",
            "  echo CONSTANT;",
            "?>"};
}

inline QStringList refactoringSampleB()
{
    QStringList a = refactoringSampleA();
    a[11] = "  class test extends baseclass";
    return a.mid(0, 11) + QStringList{"  class baseclass", "  {", "  }"} + a.mid(11, 25)
           + QStringList{"  class derived extends test", "  {", "  }"} + a.mid(36);
}
